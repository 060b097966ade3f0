#pragma once
// The clock of the Windows timing tools: milliseconds from the performance counter, and the
// median of a number of runs of some work.
#include <windows.h>

#include <algorithm>
#include <vector>

inline double nowMs() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

template <typename Work> double medianMs(int times, Work work) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        const double from = nowMs();
        work();
        ms.push_back(nowMs() - from);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}
