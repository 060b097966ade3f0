#pragma once
// Command-line reading shared by the administrators' tools: options "--name VALUE" (or
// "--name=VALUE") and flags "--name" from a declared list, the other words in order, and the
// tools' outcome (exit status and Portuguese message) on the standard error.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::tools {

// Exit statuses of the tools.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the service, or the work asked for, failed
inline constexpr int kExitUsage = 2;  // wrong options

// A failure the tool reports and ends with; its message is Portuguese and never holds a secret.
class ToolFailure : public std::runtime_error {
public:
    explicit ToolFailure(const std::string& message, int status = kExitFailed)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};
// Wrong options (exit status 2; the tool points at --help).
class UsageError : public ToolFailure {
public:
    explicit UsageError(const std::string& message) : ToolFailure(message, kExitUsage) {}
};

struct OptionSpec {
    std::string_view name;      // without the leading "--"
    std::string_view valueName; // empty: a flag without value
    std::string_view help;      // one line, Portuguese
};

struct Arguments {
    std::map<std::string, std::string, std::less<>> values; // option name -> last value given ("" for a flag)
    std::vector<std::string> words;                         // the arguments that are not options
    bool help = false;                                      // -h or --help

    bool has(std::string_view name) const { return values.contains(name); }
    std::optional<std::string> value(std::string_view name) const;
};

// Reads the arguments after the program name; UsageError for an unknown option or one
// without its value.
Arguments parseArguments(const std::vector<std::string>& args, std::span<const OptionSpec> options);

// The help lines of these options, aligned: "  --name VALUE   help".
std::string optionsHelp(std::span<const OptionSpec> options);

// Runs a tool's work and turns its failures into the exit status, writing
// "tool: message" (and, for wrong options, the hint to --help) to the standard error.
int runTool(std::string_view tool, const std::function<int()>& work);

} // namespace sorvane::tools
