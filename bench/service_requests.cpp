// bench-deps: service test_support platform_http
// velmora-service under load: requests per second and median latency of the balance route and
// of a detail route of about 10 000 rows, with 8 concurrent clients on loopback (one HTTPS
// connection each, kept alive, every request with the product's digest header); the wall and
// CPU time of one probe through the product's own transport on a new connection; the same
// requests always asked again (answered from kept answers) and detail routes that are each
// new to the service when asked (written from the database); and the first-start generation
// of the demo database (time and size).
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/crypto/Crypto.h"
#include "platform/http/Http.h"
#include "protocol/Stores.h"
#include "service/Calendar.h"
#include "service/DemoData.h"
#include "tests/support/ServiceProcess.h"

namespace {

using sorvane::test::ServiceProcess;

ServiceProcess& service() {
    static ServiceProcess s;
    return s;
}

std::string header(const std::string& route) {
    const auto& s = service();
    const std::string ha1 = sorvane::md5Hex(s.user() + ":Velmora:" + s.password());
    const std::string ha2 = sorvane::md5Hex("GET:" + route);
    const std::string cnonce = sorvane::md5Hex("bench");
    const std::string response = sorvane::md5Hex(ha1 + "::00000001:" + cnonce + ":auth:" + ha2);
    return "Digest username=\"" + s.user() + "\", realm=\"Velmora\", nonce=\"\", algorithm=\"MD5\", uri=\"" +
           route + "\", qop=\"auth\", nc=00000001, cnonce=\"" + cnonce + "\", response=\"" + response + "\"";
}

std::unique_ptr<httplib::SSLClient> client() {
    auto c = std::make_unique<httplib::SSLClient>(service().host(), service().port());
    c->set_ca_cert_path(service().caFile().c_str());
    c->enable_server_certificate_verification(true);
    c->set_keep_alive(true);
    c->set_read_timeout(60, 0);
    return c;
}

// The period of Alvedo's sales from 2019-01-01 that first holds at least 10 000 rows.
long bigDetailRows = 0;
const std::string& bigDetailRoute() {
    static const std::string route = [] {
        auto c = client();
        std::string best;
        for (int months = 6; months <= 24; ++months) {
            const auto ym = sorvane::service::YearMonth::fromIndex(
                sorvane::service::YearMonth{2019, 1}.index() + months - 1);
            const std::string r = "balancete/detalhamento/balvendas/alvedo/2019-1-1/" +
                                  std::to_string(ym.year) + "-" + std::to_string(ym.month) + "-" +
                                  std::to_string(sorvane::service::daysInMonth(ym));
            const auto res = c->Get(("/velmora/v2/ovedra/" + r).c_str(), {{"Authorization", header(r)}});
            best = r;
            if (res && res->body.find("\"count\":") != std::string::npos) {
                const auto at = res->body.find("\"count\":") + 8;
                bigDetailRows = std::stol(res->body.substr(at));
                if (bigDetailRows >= 10000) break;
            }
        }
        return best;
    }();
    return route;
}

// Each iteration asks the next of the routes, in turn: thread t the routes t, t + threads, …
void runRoutes(benchmark::State& state, const std::vector<std::string>& routes) {
    auto c = client();
    std::vector<std::pair<std::string, httplib::Headers>> requests;
    for (const auto& route : routes)
        requests.push_back({"/velmora/v2/ovedra/" + route, {{"Authorization", header(route)}}});
    const std::size_t step = std::size_t(state.threads());
    std::size_t next = std::size_t(state.thread_index());
    std::vector<double> ms;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto& [path, h] = requests[next % requests.size()];
        next += step;
        const auto t0 = std::chrono::steady_clock::now();
        const auto res = c->Get(path.c_str(), h);
        const auto t1 = std::chrono::steady_clock::now();
        if (!res || res->status != 200) {
            state.SkipWithError(res ? ("status " + std::to_string(res->status)).c_str()
                                    : httplib::to_string(res.error()).c_str());
            break;
        }
        bytes += res->body.size();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    if (!ms.empty()) {
        std::nth_element(ms.begin(), ms.begin() + long(ms.size() / 2), ms.end());
        state.counters["median_ms"] = benchmark::Counter(ms[ms.size() / 2], benchmark::Counter::kAvgThreads);
        state.counters["body_KB"] =
            benchmark::Counter(double(bytes) / 1024.0 / double(ms.size()), benchmark::Counter::kAvgThreads);
    }
    state.counters["req_per_s"] = benchmark::Counter(double(ms.size()), benchmark::Counter::kIsRate);
}

void BM_BalanceRoute(benchmark::State& state) {
    runRoutes(state, {"balancete/2019-9-18"});
}
void BM_Detail10kRows(benchmark::State& state) {
    state.SetLabel(bigDetailRoute() + " (" + std::to_string(bigDetailRows) + " rows)");
    runRoutes(state, {bigDetailRoute()});
}

// Sales of the eight stores over 2019 up to one of its last 24 days: 192 routes of about
// 10 000 rows, three times what the service keeps, so that each is written again when asked again.
void BM_Detail10kRowsEachNew(benchmark::State& state) {
    std::vector<std::string> routes;
    for (const auto& store : sorvane::protocol::kStores)
        for (int day = 8; day <= 31; ++day)
            routes.push_back("balancete/detalhamento/balvendas/" + std::string(store.key) +
                             "/2019-1-1/2019-12-" + std::to_string(day));
    runRoutes(state, routes);
}

// One probe as the product sends it: its transport, a new connection (handshake with the
// system store and the test authority), the digest header. Wall time next to the calling
// thread's CPU time shows whether anything waits (a delayed acknowledgement, a poll interval).
void BM_ProductTransportProbe(benchmark::State& state) {
    sorvane::http::Request r;
    r.url = service().baseUrl() + "//";
    r.caFile = service().caFile().string();
    r.headers = {{"Authorization", header("/")}};
    for (auto _ : state) {
        const auto a = sorvane::http::perform(r);
        if (!a.ok() || a.status != 200) {
            state.SkipWithError(a.ok() ? ("status " + std::to_string(a.status)).c_str() : a.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(a.body.data());
    }
}

// Generating the whole demo database from an empty file (what the first start does).
void BM_GenerateDemoDatabase(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sorvane-bench-demo.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file);
        std::filesystem::remove(file.string() + "-wal");
        std::filesystem::remove(file.string() + "-shm");
        state.ResumeTiming();
        benchmark::DoNotOptimize(sorvane::service::ensureDemoData(file, sorvane::service::todayLocal()));
    }
    state.counters["db_MB"] = double(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    std::filesystem::remove(file);
}

} // namespace

BENCHMARK(BM_BalanceRoute)->Threads(8)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Detail10kRows)->Threads(8)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Detail10kRowsEachNew)->Threads(8)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ProductTransportProbe)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GenerateDemoDatabase)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
