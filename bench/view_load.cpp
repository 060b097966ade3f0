// bench-deps: client test_support simdjson::simdjson
// Loading 100 000 detail-like rows (14 members, about 31 MB of JSON) into a view, next to
// simdjson's plain DOM parse of the same bytes; and the view's memory as the product holds it
// (the request layer alive with the answer's text), resident after the load and the peak
// during it, both as multiples of the JSON size.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "client/Velmora.DB.h"
#include "client/Velmora.View.h"
#include "platform/format/RegionalSettings.h"
#include "platform/json/Json.h"
#include "tests/support/TestServer.h"

#include "HugePagesFlag.h"

using namespace sorvane;

namespace {

constexpr int kRows = 100'000;

std::vector<TFieldDef> returnsFields() {
    return {{"ID", TFieldType::Integer},
            {"Data", TFieldType::Date},
            {"Pedido", TFieldType::Integer},
            {"Codigo", TFieldType::Integer},
            {"Nome", TFieldType::String, 200},
            {"Tipo", TFieldType::String, 200},
            {"Cor", TFieldType::String, 3},
            {"Fabricante", TFieldType::String, 60},
            {"Quantidade", TFieldType::Integer},
            {"Preco", TFieldType::Float, 0, "##,##0.00"},
            {"Total", TFieldType::Float, 0, "##,##0.00"},
            {"Devolucao", TFieldType::String, 10},
            {"Usuario", TFieldType::String, 60},
            {"Obs", TFieldType::String, 100}};
}

std::string word(std::mt19937& rng, int length) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ      ";
    std::uniform_int_distribution<int> pick(0, sizeof(letters) - 2);
    std::string s(static_cast<std::size_t>(length), 'A');
    for (char& c : s)
        c = letters[pick(rng)];
    return s;
}

// The answer of the service: an envelope whose "data" holds one array of records.
const std::string& answerText() {
    static const std::string text = [] {
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> day(1, 28), qty(1, 40), cents(100, 999999);
        std::string s = "{\"success\":true,\"status\":200,\"count\":" + std::to_string(kRows) +
                        ",\"message\":\"ok\",\"data\":{\"devolucoes\":[";
        for (int i = 0; i < kRows; ++i) {
            const int q = qty(rng), c = cents(rng);
            char price[32], total[32], date[16];
            std::snprintf(price, sizeof price, "%d,%02d", c / 100, c % 100);
            std::snprintf(total, sizeof total, "%lld,%02lld", static_cast<long long>(c) * q / 100,
                          static_cast<long long>(c) * q % 100);
            std::snprintf(date, sizeof date, "%02d/09/2019", day(rng));
            if (i) s += ',';
            s += "{\"id\":" + std::to_string(i + 1) + ",\"data\":\"" + date +
                 "\",\"pedido\":" + std::to_string(500000 + i) +
                 ",\"codigo\":" + std::to_string(100000 + i % 9000) + ",\"nome\":\"" + word(rng, 30) +
                 "\",\"tipo\":\"" + word(rng, 20) + "\",\"cor\":\"AZU\",\"fabricante\":\"" + word(rng, 20) +
                 "\",\"quantidade\":" + std::to_string(q) + ",\"preco\":\"" + price + "\",\"total\":\"" +
                 total + "\",\"devolucao\":\"" + date + "\",\"usuario\":\"" + word(rng, 12) +
                 "\",\"obs\":\"" + word(rng, 24) + "\"}";
        }
        s += "]}}";
        return s;
    }();
    return text;
}

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The body as the transport hands it over: a buffer with room for the parser's padding.
std::string receivedBuffer() {
    std::string s;
    s.reserve(answerText().size() + json::parsePadding());
    s = answerText();
    return s;
}

// What Reload does once the body has arrived: the records read into rows in one pass over the
// text, the envelope checked.
void loadFromBody(TDB& db, TVelmoraView& view, std::string body) {
    if (!view.Receive(db, std::move(body))) throw std::runtime_error("not loaded");
}

void BM_Simdjson_DomParse(benchmark::State& state) {
    const simdjson::padded_string padded(answerText());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc)) throw std::runtime_error("parse");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answerText().size()));
    state.counters["MB"] = static_cast<double>(answerText().size()) / 1e6;
}

// The load from an answer already received: one pass over the text into rows, the envelope parsed.
void BM_View_LoadFromAnswer(benchmark::State& state) {
    installRegionalSettings(RegionalSettings::brazilian());
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    TVelmoraView view(returnsFields());
    for (auto _ : state) {
        state.PauseTiming();
        std::string body = receivedBuffer();
        state.ResumeTiming();
        loadFromBody(db, view, std::move(body));
    }
    if (view.recordCount() != kRows) throw std::runtime_error("rows");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answerText().size()));
}

// The rows alone from a result set already loaded: the load of an answer the one-pass scan
// does not read (after its parse).
void BM_View_RowsFromResultSet(benchmark::State& state) {
    installRegionalSettings(RegionalSettings::brazilian());
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    const TJSONValue answer = db.ParseResponse(receivedBuffer());
    TResultSet rs(answer);
    TVelmoraView view(returnsFields());
    for (auto _ : state) {
        rs.First();
        view.LoadFrom(rs);
    }
    if (view.recordCount() != kRows) throw std::runtime_error("rows");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answerText().size()));
}

// The whole Reload: HTTPS request on loopback, envelope check, result set, rows.
void BM_View_ReloadOverHttps(benchmark::State& state) {
    installRegionalSettings(RegionalSettings::brazilian());
    test::TestServer server;
    test::CannedAnswer probe;
    probe.body = R"({"success":true,"status":200,"count":0,"message":"ok","data":{}})";
    server.answerOthers(probe);
    test::CannedAnswer answer;
    answer.body = answerText();
    server.answer("/velmora/v2/ovedra/devolucoes", answer);
    TVelmoraConnection connection;
    connection.setURL(server.origin() + "/velmora/v2/ovedra");
    connection.setCAFile(server.caFile().string());
    connection.setAuthUser("bench");
    connection.setAuthPassword("bench");
    TVelmoraView view(returnsFields());
    view.setConnection(&connection);
    view.Params().CreateParam(TParamDataType::WideString, "route").setAsString("devolucoes");
    for (auto _ : state)
        view.Reload();
    if (view.recordCount() != kRows) throw std::runtime_error("rows");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answerText().size()));
}

// Memory of one load as the product holds it, as multiples of the JSON size: the request
// layer stays alive with the answer's text as its last message, the rows stay in the view,
// and nothing is given back to the system by hand (no malloc_trim), so freed memory the
// allocator keeps counts as it does in the product. Resident: after the load; peak: the
// highest point while loading (the received text, the parsed answer, the rows). The first
// benchmark of the program, so that no earlier load left memory to reuse. Run the program
// with --no-huge-pages for the same figures without transparent huge pages.
void BM_View_Memory(benchmark::State& state) {
    installRegionalSettings(RegionalSettings::brazilian());
    const std::string& text = answerText();
    double resident = 0, peak = 0;
    for (auto _ : state) {
        auto view = std::make_unique<TVelmoraView>(returnsFields());
        TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
        std::string body = receivedBuffer(); // what the transport hands over
        const long before = statusKb("VmRSS") - static_cast<long>(body.capacity() / 1024);
        resetPeak();
        loadFromBody(db, *view, std::move(body));
        const long after = statusKb("VmRSS");
        const long high = statusKb("VmHWM");
        const double size = static_cast<double>(text.size()) / 1024.0;
        resident = static_cast<double>(after - before) / size;
        peak = static_cast<double>(high - before) / size;
        if (view->recordCount() != kRows || db.LastMessage().size() != text.size())
            throw std::runtime_error("rows");
    }
    state.counters["resident_x_json"] = resident;
    state.counters["peak_x_json"] = peak;
}

} // namespace

BENCHMARK(BM_View_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Simdjson_DomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View_LoadFromAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View_RowsFromResultSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View_ReloadOverHttps)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    applyHugePagesFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
