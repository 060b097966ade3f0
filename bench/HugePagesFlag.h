#pragma once
// --no-huge-pages on a benchmark's command line: the whole run without transparent huge pages
// (as on a system where they are off), so that every page a load touches is faulted in one by
// one. The flag is taken out of the arguments before the benchmark library reads them.
#include <sys/prctl.h>

#include <stdexcept>
#include <string_view>

inline void applyHugePagesFlag(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--no-huge-pages") continue;
        if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) throw std::runtime_error("PR_SET_THP_DISABLE");
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return;
    }
}
