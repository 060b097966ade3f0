// bench-deps: detail_qt test_support Qt6::Widgets simdjson::simdjson
// A BalVendas detail of 100 000 rows served by velmora-service over HTTPS with digest: the
// time from the click (window created, rows fetched and loaded, window shown) to a shown
// window; the load of the same answer once received (envelope parse and rows) beside a
// plain simdjson DOM parse of the same bytes; filter and sort times on the loaded window;
// the filtered total's update on a filtered table; and the resident memory one open window holds. The grid
// model formats only the cells on screen.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <unistd.h>

#include "client/Velmora.Connection.h"
#include "client/Velmora.DB.h"
#include "detail/model/DetailModel.h"
#include "detail/model/FilteredTotal.h"
#include "detail/model/GridFit.h"
#include "detail/qt/UClique.h"
#include "platform/format/RegionalSettings.h"
#include "tests/support/ServiceProcess.h"
#include "tests/support/TestServer.h"

#include "HugePagesFlag.h"
#include "SalesAnswer.h"

using namespace sorvane;

namespace {

const std::string kRoute = "balancete/detalhamento/balvendas/corvelo/2019-9-01/2019-9-18";

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Fixture {
    test::TempDir dir{"sorvane-bench-detail"};
    std::unique_ptr<test::ServiceProcess> service;
    TVelmoraConnection connection;
    std::string body = salesBody(); // the answer's bytes, as the service sends them

    Fixture() {
        installRegionalSettings(RegionalSettings::brazilian());
        const auto bodyFile = dir.path() / "balvendas.json";
        std::ofstream(bodyFile, std::ios::binary) << body;
        test::ServiceOptions options;
        options.extraArgs = {"--fault-body", kRoute + "=" + bodyFile.string()};
        service = std::make_unique<test::ServiceProcess>(options);
        connection.setURL(service->baseUrl());
        connection.setAuthUser(service->user());
        connection.setAuthPassword(service->password());
        connection.setCAFile(service->caFile().string());
        connection.setConnected(true);
        if (!connection.Connected()) throw std::runtime_error("service not reachable");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// What the opener does after the click: a new window, the load, the window shown.
TfrmLocalizarPedido* openWindow() {
    auto* form = new TfrmLocalizarPedido();
    form->setWindowTitle("BalVendas");
    form->resize(1135, 656);
    form->GetData("BalVendas", "corvelo", "2019-9-01", "2019-9-18", fixture().connection);
    form->show();
    QApplication::processEvents(); // first paint of the grid
    return form;
}

void BM_ClickToShownWindow(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        TfrmLocalizarPedido* form = openWindow();
        state.PauseTiming();
        if (!form->boundTable() || form->boundTable()->recordCount() != kRows)
            state.SkipWithError("rows not loaded");
        delete form;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    state.counters["json_MB"] = static_cast<double>(fixture().body.size()) / 1e6;
}
BENCHMARK(BM_ClickToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The resident memory one open window holds, from a single window of each run: resident with
// the window open (the request layer's last answer, the rows, the grid and its window, and what
// the allocator kept of the load; nothing trimmed) less resident once it is closed, its request
// layer replaced and the freed memory given back. Memory that earlier benchmarks freed is given
// back before the window opens as well. The window measured is the process's second: the
// product's windows open in a process that has loaded answers before, and after the first large
// load glibc serves blocks up to tens of MB from its heap (its mmap threshold follows the largest
// block freed) and gives back freed memory only past twice that, so what a load frees for a
// moment stays resident while the window is open. A first window in a fresh process reads less;
// the second reads the same whatever ran before in the process. Every figure is in MB of
// 10^6 bytes, as the answer's size is:
//   window_MB            what the open window holds
//   window_to_answer     window_MB / answer_MB (the goal is at most 1.5)
//   answer_text_MB       of window_MB: the answer's text the request layer keeps (the rows refer
//                        into it)
//   rest_MB              of window_MB: rows, grid, window and allocator slack
//   kept_after_close_MB  what stays once the window is closed (code and fonts paged in for the
//                        first window, the connection's TLS state): not the window's own
double megabytes(long kib) {
    return static_cast<double>(kib) * 1024 / 1e6;
}

void BM_WindowMemory(benchmark::State& state) {
    fixture();
    delete openWindow(); // the process's first window
    QApplication::processEvents();
    double window = 0, text = 0, kept = 0;
    for (auto _ : state) {
        fixture().connection.setConnected(true); // no earlier answer held
        malloc_trim(0);
        const long before = residentKiB();
        TfrmLocalizarPedido* form = openWindow();
        const long open = residentKiB();
        if (!form->boundTable() || form->boundTable()->recordCount() != kRows)
            state.SkipWithError("rows not loaded");
        text = static_cast<double>(fixture().connection.FDB()->LastMessage().capacity()) / 1e6;
        delete form;
        QApplication::processEvents();
        fixture().connection.setConnected(true); // a new request layer: the last answer goes
        malloc_trim(0);
        const long closed = residentKiB();
        window = megabytes(open - closed);
        kept = megabytes(closed - before);
    }
    const double answer = static_cast<double>(fixture().body.size()) / 1e6;
    state.counters["window_MB"] = window;
    state.counters["answer_MB"] = answer;
    state.counters["window_to_answer"] = window / answer;
    state.counters["answer_text_MB"] = text;
    state.counters["rest_MB"] = window - text;
    state.counters["kept_after_close_MB"] = kept;
}
BENCHMARK(BM_WindowMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The body as the transport hands it over: a buffer with room for the parser's padding.
std::string receivedBuffer() {
    std::string s;
    s.reserve(fixture().body.size() + json::parsePadding());
    s = fixture().body;
    return s;
}

// A plain simdjson DOM parse of the answer's bytes: the anchor of the load's ratio.
void BM_Simdjson_DomParse(benchmark::State& state) {
    const simdjson::padded_string padded(fixture().body);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc)) state.SkipWithError("parse");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture().body.size()));
}
BENCHMARK(BM_Simdjson_DomParse)->Unit(benchmark::kMillisecond);

// The window's load once the body has arrived, as GetData does it: the rows read into the
// kind's table through the detail model in one pass over the text, and the envelope checked.
void BM_Detail_LoadFromAnswer(benchmark::State& state) {
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    DetailModel model;
    for (auto _ : state) {
        state.PauseTiming();
        std::string body = receivedBuffer();
        state.ResumeTiming();
        model.receive("BalVendas", db, std::move(body));
    }
    if (!model.boundTable() || model.boundTable()->recordCount() != kRows)
        state.SkipWithError("rows not loaded");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture().body.size()));
}
BENCHMARK(BM_Detail_LoadFromAnswer)->Unit(benchmark::kMillisecond);

// The rows alone from an answer already parsed: the load of an answer the one-pass scan does
// not read (after its parse).
void BM_Detail_RowsFromParsedAnswer(benchmark::State& state) {
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    const TJSONValue answer = db.ParseResponse(receivedBuffer());
    DetailModel model;
    for (auto _ : state)
        model.load("BalVendas", answer);
    if (!model.boundTable() || model.boundTable()->recordCount() != kRows)
        state.SkipWithError("rows not loaded");
}
BENCHMARK(BM_Detail_RowsFromParsedAnswer)->Unit(benchmark::kMillisecond);

// The column fitting of the loaded rows, as both detail windows run it once when shown: the
// widest display text of each number and date column, measured as in a UI font: digits of one
// width, narrower separators, and a pixel less per "11" (kerning).
void BM_Detail_WidestValueWidths(benchmark::State& state) {
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    DetailModel model;
    model.load("BalVendas", db.ParseResponse(receivedBuffer()));
    if (!model.boundTable() || model.boundTable()->storedRowCount() != kRows) {
        state.SkipWithError("rows not loaded");
        return;
    }
    std::int64_t measured = 0;
    const auto measure = [&measured](std::string_view text) {
        ++measured;
        int w = 6;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            w += c >= '0' && c <= '9' ? 7 : c == '-' ? 4 : 3;
            if (c == '1' && i > 0 && text[i - 1] == '1') w -= 1;
        }
        return w;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(widestValueWidths(*model.boundTable(), measure));
    state.counters["rows"] = kRows;
    state.counters["measured_per_fit"] =
        static_cast<double>(measured) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Detail_WidestValueWidths)->Unit(benchmark::kMillisecond);

// The total that follows the filter, worked out again for the rows a filter on Total lets
// through (the argument: the threshold; 0 keeps nearly every row), as every filter change does.
void BM_Detail_FilteredTotal(benchmark::State& state) {
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    DetailModel model;
    model.load("BalVendas", db.ParseResponse(receivedBuffer()));
    TMemTable* t = model.boundTable();
    if (!t || t->recordCount() != kRows) {
        state.SkipWithError("rows not loaded");
        return;
    }
    model.selectColumn(t->fieldIndex("Total"));
    model.openFilter(2); // greater than
    FilterInput in;
    in.v = std::to_string(state.range(0));
    if (model.applyFilter(in)) state.SkipWithError("filter refused");
    const DetailKind& kind = *findDetailKind("balvendas");
    for (auto _ : state)
        benchmark::DoNotOptimize(filteredTotalLine(kind, *t));
    state.counters["visible"] = t->recordCount();
}
BENCHMARK(BM_Detail_FilteredTotal)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

struct Loaded {
    std::unique_ptr<TfrmLocalizarPedido> form{openWindow()};
    TMemTable& t() { return *form->boundTable(); }
};

// One condition typed in the panel and confirmed, then cleared.
void filterBench(benchmark::State& state, const char* field, int code, const char* value) {
    Loaded w;
    const int column = w.t().fieldIndex(field);
    int visible = 0;
    w.form->DBGrid1TitleClick(column, QPoint(0, 0)); // the column the conditions are on
    if (w.form->lastMenu()) w.form->lastMenu()->hide();
    for (auto _ : state) {
        w.form->ShowFilterPanel(code, "x");
        w.form->findChild<QLineEdit*>("Edit1")->setText(value);
        w.form->Button1Click();
        QApplication::processEvents();
        state.PauseTiming();
        visible = w.t().recordCount();
        w.form->LimparFiltro1Click();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["visible"] = visible;
}

void BM_FilterNumber(benchmark::State& state) {
    filterBench(state, "Total", 2, "1000");
}
void BM_FilterTextContains(benchmark::State& state) {
    filterBench(state, "Nome", 15, "ARO");
}
BENCHMARK(BM_FilterNumber)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FilterTextContains)->Unit(benchmark::kMillisecond)->Iterations(10);

void sortBench(benchmark::State& state, const char* field, bool filtered) {
    Loaded w;
    if (filtered) {
        w.form->DBGrid1TitleClick(w.t().fieldIndex("Total"), QPoint(0, 0));
        w.form->ShowFilterPanel(2, "x");
        w.form->findChild<QLineEdit*>("Edit1")->setText("1000");
        w.form->Button1Click();
    }
    const int column = w.t().fieldIndex(field);
    w.form->DBGrid1TitleClick(column, QPoint(0, 0));
    if (w.form->lastMenu()) w.form->lastMenu()->hide();
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        if (w.t().fieldDef(column).type == TFieldType::String)
            descending ? w.form->MenuItem12Click() : w.form->MenuItem8Click();
        else
            descending ? w.form->ClassificardoMaiorparaoMenor1Click()
                       : w.form->ClassificardoMenorparaoMaior1Click();
        QApplication::processEvents();
    }
    state.counters["visible"] = w.t().recordCount();
}

void BM_SortFloat(benchmark::State& state) {
    sortBench(state, "Total", false);
}
void BM_SortText(benchmark::State& state) {
    sortBench(state, "Nome", false);
}
void BM_SortFloatFiltered(benchmark::State& state) {
    sortBench(state, "Total", true);
}
BENCHMARK(BM_SortFloat)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SortText)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SortFloatFiltered)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    applyHugePagesFlag(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
