#pragma once
// Command line of velmora-service.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/Service.h"

namespace sorvane::service {

struct CommandLine {
    std::string host;
    int port = 0;
    std::filesystem::path database;
    std::string user;
    std::filesystem::path passwordFile;
    std::filesystem::path certFile, keyFile, makeCertsDir;
    int delayMs = 0;
    std::vector<Fault> faults;
    bool generateOnly = false;
    bool help = false;
};

// Throws std::invalid_argument with a Portuguese message for a malformed command line.
// `env` looks up environment variables (VELMORA_USER, VELMORA_PASSWORD_FILE).
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::function<std::optional<std::string>(const char*)>& env);

const char* usageText();

} // namespace sorvane::service
