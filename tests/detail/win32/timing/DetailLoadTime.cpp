// Times the Win32 build's load of the 100 000 sales rows the detail benchmarks load, once the
// answer's text is at hand: a plain parse of the text by the build's JSON reader (the anchor),
// the detail window's load (one pass over the text into the table, the envelope parsed), and
// the load through a parse of the whole answer (what an answer outside the one-pass form takes).
//
//   detail-load-time [TIMES]
// Prints the median of TIMES runs (default 5) of each, in milliseconds, and the ratios.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SalesAnswer.h"
#include "client/Velmora.DB.h"
#include "detail/model/DetailModel.h"
#include "platform/format/RegionalSettings.h"
#include "platform/json/Json.h"

#include "Stopwatch.h"

using namespace sorvane;

namespace {

// The median of times runs of work, each given a fresh copy of text as the transport hands it over.
template <typename Work> double medianOfCopies(int times, const std::string& text, Work work) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        std::string body;
        body.reserve(text.size() + json::parsePadding());
        body = text;
        const double from = nowMs();
        work(std::move(body));
        ms.push_back(nowMs() - from);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int times = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    installRegionalSettings(RegionalSettings::brazilian());
    const std::string text = salesBody();
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    DetailModel model;
    bool loaded = true;
    const auto check = [&] {
        loaded = loaded && model.boundTable() && model.boundTable()->storedRowCount() == kRows;
    };

    const double parse = medianOfCopies(times, text, [](std::string body) {
        if (!json::parseInPlace(body)) std::fprintf(stderr, "o texto não foi lido\n");
    });
    const double scan = medianOfCopies(times, text, [&](std::string body) {
        model.receive("BalVendas", db, std::move(body));
        check();
    });
    const double parsed = medianOfCopies(times, text, [&](std::string body) {
        model.load("BalVendas", db.ParseResponse(std::move(body)));
        check();
    });
    if (!loaded) {
        std::fprintf(stderr, "as linhas não foram carregadas\n");
        return 1;
    }
    std::printf("texto %.1f MB, %d linhas\n", static_cast<double>(text.size()) / 1e6, kRows);
    std::printf("leitura do texto (âncora)      %8.1f ms\n", parse);
    std::printf("carga de uma passada           %8.1f ms  (%.2fx)\n", scan, scan / parse);
    std::printf("carga pela leitura do texto    %8.1f ms  (%.2fx)\n", parsed, parsed / parse);
    return 0;
}
