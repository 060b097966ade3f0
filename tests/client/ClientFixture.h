#pragma once
// Shared pieces of the client tests: a request layer aimed at an in-test HTTPS server, and
// the parsing of a captured Authorization header.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/Velmora.DB.h"
#include "tests/support/TestServer.h"

namespace sorvane::test {

inline constexpr const char* kUser = "gerente";
inline constexpr const char* kPassword = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
inline constexpr const char* kBasePath = "/velmora/v2/ovedra";

inline std::unique_ptr<TDB> layerFor(const TestServer& server) {
    auto db = TDB::Create(server.origin() + kBasePath, kUser, kPassword, "Velmora");
    db->setCAFile(server.caFile().string());
    db->setTimeOut(5000);
    return db;
}

// The raw target of a route on the server.
inline std::string targetOf(const std::string& route) {
    return std::string(kBasePath) + "/" + route;
}

// "Digest a="x", b=y" -> {{"a","x"},{"b","y"}} in order, with whether each was quoted.
struct DigestParam {
    std::string name;
    std::string value;
    bool quoted;
};
inline std::vector<DigestParam> digestParams(const std::string& header) {
    std::vector<DigestParam> out;
    if (header.rfind("Digest ", 0) != 0) return out;
    std::size_t i = 7;
    while (i < header.size()) {
        const auto eq = header.find('=', i);
        if (eq == std::string::npos) break;
        DigestParam p{header.substr(i, eq - i), "", false};
        std::size_t j = eq + 1;
        if (j < header.size() && header[j] == '"') {
            p.quoted = true;
            ++j;
            while (j < header.size() && header[j] != '"') {
                if (header[j] == '\\' && j + 1 < header.size()) ++j;
                p.value += header[j++];
            }
            ++j; // closing quote
        } else {
            while (j < header.size() && header[j] != ',')
                p.value += header[j++];
        }
        out.push_back(std::move(p));
        if (j < header.size() && header.compare(j, 2, ", ") == 0) j += 2;
        i = j;
    }
    return out;
}

inline std::string envelope(const std::string& data = "{\"lista\":[]}", int count = 0) {
    return R"({"success":true,"status":200,"count":)" + std::to_string(count) + R"(,"data":)" + data + "}";
}

} // namespace sorvane::test
