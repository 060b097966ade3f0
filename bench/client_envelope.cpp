// bench-deps: client simdjson::simdjson
// Envelope check and result-set load of one large answer (100 000 balance-like rows of 14
// members with Portuguese texts, about 31 MB) against a plain DOM parse of the same bytes.
// Peak memory (max RSS) is reported per benchmark; run one filter per process for a clean
// figure: bench_client_envelope --benchmark_filter=Plain
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "client/Velmora.DB.h"

using namespace sorvane;

namespace {

// Built on the first call and shared by the benchmarks of the process. Each of them makes that
// first call outside its timed section, so generating the text is not measured.
const std::string& answerText() {
    static const std::string text = [] {
        const char* stores[] = {"ALVEDO",  "CICLARTE", "VELOCASA", "CORVELO",
                                "NARDELI", "TAVESSA",  "OLVIRA",   "CA-TAVESSA"};
        const char* descricoes[] = {"Peças e acessórios — bicicletas elétricas",
                                    "Pneus de motocicleta, câmaras e válvulas: reposição",
                                    "Transferência entre lojas (São José → Corvélo)",
                                    "Duplicatas a receber — inadimplência"};
        // The count here, the loop bound below and the row check in EnvelopeAndResultSet are
        // separate literals that must agree.
        std::string s =
            R"({"success":true,"status":200,"count":100000,"message":"Balanço gerado","data":{"balancete":[)";
        // snprintf cuts a longer row without an error, which would leave broken JSON, so longer
        // texts or more members need a look at this size.
        char row[1024];
        for (int i = 0; i < 100000; ++i) {
            // The comma goes before each row but the first. For i = 9 the row has id 10, cd
            // CICLARTE, hora 10:09:03, estoqueEntradas "27,09" as text with a decimal comma, and
            // valorTotal 99.09 as a JSON number.
            std::snprintf(
                row, sizeof row,
                R"(%s{"id":%d,"cd":"%s","data":"2019-09-%02d","hora":"10:%02d:%02d","descricao":"%s",)"
                R"("loja":"Loja %d",)"
                R"("estoqueEntradas":"%d,%02d","estoqueSaidas":"%d,%02d","valorTotal":%d.%02d,)"
                R"("quantidade":%d,"responsavel":"João Araújo","situacao":"Concluído",)"
                R"("categoria":"Peças","ativo":true})",
                i ? "," : "", i + 1, stores[i % 8], i % 28 + 1, i % 60, (i * 7) % 60, descricoes[i % 4],
                i % 8 + 1, i * 3 % 100000, i % 100, i * 5 % 100000, (i * 3) % 100, i * 11 % 1000000, i % 100,
                i % 500);
            s += row;
        }
        s += "]}}";
        return s;
    }();
    return text;
}

void reportPeak(benchmark::State& state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in KiB. It is the high-water mark of the whole process and never
    // falls, so it includes the shared text and whatever ran earlier.
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
    state.counters["answer_MB"] = static_cast<double>(answerText().size()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(answerText().size()));
}

// What the transport hands over: the body in a buffer with room for the parser's padding.
std::string transportBuffer() {
    std::string s;
    // Reserving comes first because the assignment then copies into the buffer already there and
    // the spare 64 bytes remain; a string copied directly need not have them.
    s.reserve(answerText().size() + 64);
    s = answerText();
    return s;
}

void PlainParseFreshParser(benchmark::State& state) {
    const simdjson::padded_string padded(answerText());
    for (auto _ : state) {
        // Built anew in each pass, so allocating and freeing the parser's buffers is part of the
        // time.
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(padded).get(root)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    reportPeak(state);
}
BENCHMARK(PlainParseFreshParser)->Unit(benchmark::kMillisecond);

void PlainParseReusedParser(benchmark::State& state) {
    const simdjson::padded_string padded(answerText());
    // Kept across the passes, so its buffers are allocated for the first parse and reused
    // afterwards; the gap to the fresh parser is the cost of that memory.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    reportPeak(state);
}
BENCHMARK(PlainParseReusedParser)->Unit(benchmark::kMillisecond);

void EnvelopeAndResultSet(benchmark::State& state) {
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    for (auto _ : state) {
        // Parsing consumes the body, so each pass needs its own copy, made with the clock stopped.
        // The answer and the set are released at the end of the pass with the clock running, so
        // their release is timed.
        state.PauseTiming();
        std::string body = transportBuffer();
        state.ResumeTiming();
        const auto answer = db.ParseResponse(std::move(body));
        const auto set = TResultSet::Create(answer);
        // The 14 is the number of members answerText writes in each row; a member added there must
        // be counted here.
        if (set->Count() != 100000 || set->Attributes().size() != 14) {
            state.SkipWithError("wrong load");
            // SkipWithError only marks the run as failed; the break is what leaves the loop at
            // once.
            break;
        }
        benchmark::DoNotOptimize(set.get());
    }
    reportPeak(state);
}
BENCHMARK(EnvelopeAndResultSet)->Unit(benchmark::kMillisecond);

// The same plus reading every value as text, the way a view copies the rows.
void EnvelopeResultSetAndEveryValue(benchmark::State& state) {
    TDB db("https://localhost/velmora/v2/ovedra", "", "", "Velmora");
    for (auto _ : state) {
        state.PauseTiming();
        std::string body = transportBuffer();
        state.ResumeTiming();
        const auto answer = db.ParseResponse(std::move(body));
        auto set = TResultSet::Create(answer);
        // Adding up the lengths and handing on the sum keeps the compiler from dropping the reads.
        std::size_t bytes = 0;
        while (!set->Eof()) {
            // Each value is looked up by its member name, 1.4 million lookups a pass for 100000
            // rows of 14 members.
            for (const auto& name : set->Attributes())
                bytes += set->FieldByName(name).AsString().size();
            set->Next();
        }
        benchmark::DoNotOptimize(bytes);
    }
    reportPeak(state);
}
BENCHMARK(EnvelopeResultSetAndEveryValue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
