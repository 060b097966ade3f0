/*
 * Turns a tool's argument list into named values and plain words, lays out the help for the same
 * option list, and maps exceptions to exit statuses. Parsing and help both work from the caller's
 * OptionSpec list, where an empty valueName marks a flag. Parsing reports errors by throwing
 * UsageError, so it belongs inside the work given to runTool, which prints the message and picks
 * the status.
 */
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <cstdio>

#include "platform/format/Text.h"

namespace sorvane::tools {

// An option that was not given yields nullopt, while a flag or "--name=" yields an empty string,
// so callers must tell the two apart.
std::optional<std::string> Arguments::value(std::string_view name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

Arguments parseArguments(const std::vector<std::string>& args, std::span<const OptionSpec> options) {
    Arguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            out.help = true;
            continue;
        }
        // A bare "--" and single-dash arguments other than -h count as words; "--" does not end
        // the options.
        if (!a.starts_with("--") || a == "--") {
            out.words.push_back(a);
            continue;
        }
        const auto eq = a.find('=');
        // The count leaves out the two dashes: in "--timeout=5" the sign is at 9, so 7 characters
        // from 2 give "timeout".
        const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const auto spec =
            std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == name; });
        if (spec == options.end()) throw UsageError("Opção desconhecida: --" + name + ".");
        if (spec->valueName.empty()) {
            if (eq != std::string::npos) throw UsageError("A opção --" + name + " não leva valor.");
            out.values[name] = "";
        } else if (eq != std::string::npos) {
            out.values[name] = a.substr(eq + 1);
        } else {
            if (i + 1 >= args.size()) throw UsageError("Falta o valor de --" + name + ".");
            // The next argument is consumed whatever it looks like, and advancing i keeps it from
            // being read again as an option or word.
            out.values[name] = args[++i];
        }
    }
    return out;
}

std::string optionsHelp(std::span<const OptionSpec> options) {
    std::vector<std::string> heads;
    std::size_t width = 0;
    for (const OptionSpec& o : options) {
        std::string head = "  --" + std::string(o.name);
        if (!o.valueName.empty()) head += " " + std::string(o.valueName);
        // Measured with utf8Length because a value name such as ENDEREÇO has more bytes than
        // letters, which would skew the columns.
        width = std::max(width, utf8Length(head));
        heads.push_back(std::move(head));
    }
    std::string text;
    // width is the largest head length, so the subtraction cannot wrap, and the longest head still
    // gets three blanks.
    for (std::size_t i = 0; i < options.size(); ++i)
        text += heads[i] + std::string(width - utf8Length(heads[i]) + 3, ' ') + std::string(options[i].help) +
                "\n";
    return text;
}

int runTool(std::string_view tool, const std::function<int()>& work) {
    // A string_view need not end in a null character, which %s requires, hence the copy.
    const std::string prefix(tool);
    try {
        // ToolFailure must be caught before std::exception, its base, or its own status would be
        // lost.
        return work();
    } catch (const ToolFailure& f) {
        std::fprintf(stderr, "%s: %s\n", prefix.c_str(), f.what());
        if (f.status() == kExitUsage) std::fprintf(stderr, "Use --help para ver as opções.\n");
        return f.status();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", prefix.c_str(), e.what());
        return kExitFailed;
    }
}

} // namespace sorvane::tools
