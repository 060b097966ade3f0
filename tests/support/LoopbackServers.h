#pragma once
// The addresses of the servers the loopback-servers program runs for the tests (both builds):
// the KEY=VALUE lines of the file SORVANE_LOOPBACK_SERVERS names (see servers/main.cpp).
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace sorvane::test {

inline std::string loopbackServer(const std::string& key) {
    static const std::map<std::string, std::string> values = [] {
        std::map<std::string, std::string> out;
        const char* file = std::getenv("SORVANE_LOOPBACK_SERVERS");
        std::ifstream in(file ? file : "");
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return out;
    }();
    const auto it = values.find(key);
    if (it == values.end()) throw std::runtime_error("loopback-servers did not name " + key);
    return it->second;
}

// The first line of a file (the service's password file).
inline std::string firstLineOf(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace sorvane::test
