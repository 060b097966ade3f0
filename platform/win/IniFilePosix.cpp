// Reading initialisation files with libinih (the Linux build).
#include "platform/win/IniFile.h"

#include <ini.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/format/Text.h"
#include "platform/win/Module.h"

namespace sorvane::win {
namespace {

// The parser reads lines into a buffer of 200 bytes and cuts longer ones; such a value is
// handed to it as a short token and put back here.
constexpr std::size_t kLongLine = 160;
constexpr char kLongValueMark = '\x01';

struct ParseState {
    std::map<std::string, std::string>* values;
    std::vector<std::string> longValues;
};

// A value as the parser would give it: blanks around it and an inline "; comment" removed.
std::string trimmedValue(std::string_view v) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] == ';' && (v[i - 1] == ' ' || v[i - 1] == '\t')) {
            v = v.substr(0, i);
            break;
        }
    }
    const std::size_t first = v.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = v.find_last_not_of(" \t\r");
    return std::string(v.substr(first, last - first + 1));
}

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto* state = static_cast<ParseState*>(user);
    auto* values = state->values;
    std::string raw = value ? value : "";
    if (raw.size() > 1 && raw[0] == kLongValueMark) {
        const std::size_t index = std::strtoul(raw.c_str() + 1, nullptr, 10);
        if (index < state->longValues.size()) raw = state->longValues[index];
    }
    // One pair of surrounding quotes is removed, as Windows does.
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.substr(1, raw.size() - 2);
    std::string text = isValidUtf8(raw) ? raw : windows1252ToUtf8(raw);
    values->emplace(IniFile::keyOf(section ? section : "", name ? name : ""), std::move(text));
    return 1; // keep going; a bad line is skipped
}

} // namespace

IniFile IniFile::parse(std::string_view content) {
    IniFile ini;
    ini.loaded_ = true;
    // Embedded zero bytes would end the text early; a zero byte is no INI content anyway.
    std::string text(content);
    for (char& c : text)
        if (c == '\0') c = ' ';
    // The multi-line form of the parser joins indented lines to the previous value; Windows
    // does not, so indentation is removed first.
    ParseState state{&ini.values_, {}};
    std::string cleaned;
    cleaned.reserve(text.size());
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        std::string_view body =
            start == std::string::npos ? std::string_view() : std::string_view(line).substr(start);
        // A comment line is left out whole: the parser would cut a long one and read its
        // tail as a line of its own.
        if (!body.empty() && (body[0] == ';' || body[0] == '#')) body = {};
        const std::size_t delimiter = body.find_first_of("=:");
        if (body.size() >= kLongLine && delimiter != std::string_view::npos && delimiter < kLongLine / 2 &&
            body[0] != '[') {
            cleaned += body.substr(0, delimiter + 1);
            cleaned += kLongValueMark;
            cleaned += std::to_string(state.longValues.size());
            state.longValues.push_back(trimmedValue(body.substr(delimiter + 1)));
        } else {
            cleaned += body;
        }
        cleaned += '\n';
    }
    ini_parse_string(cleaned.c_str(), &onEntry, &state);
    return ini;
}

IniFile IniFile::read(const std::string& path) {
    // Anything that is not a readable regular file (missing, a directory, no permission) is an
    // empty file: the caller then uses its defaults.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return IniFile();
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return IniFile();
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return IniFile();
        return parse(content);
    } catch (const std::exception&) {
        return IniFile();
    }
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    auto it = values_.find(keyOf(section, key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string hostIniDefaultPath() {
    const std::filesystem::path program = mainProgramPath();
    return (program.parent_path() / "KVX.ini").string();
}

} // namespace sorvane::win
