#include "platform/win/IniFile.h"

#include <ini.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/format/Text.h"

namespace sorvane::win {
namespace {

std::string makeKey(std::string_view section, std::string_view key) {
    return asciiLower(section) + '\n' + asciiLower(key);
}

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto* values = static_cast<std::map<std::string, std::string>*>(user);
    std::string raw = value ? value : "";
    std::string text = isValidUtf8(raw) ? raw : windows1252ToUtf8(raw);
    values->emplace(makeKey(section ? section : "", name ? name : ""), std::move(text));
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
    std::string cleaned;
    cleaned.reserve(text.size());
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        cleaned += start == std::string::npos ? std::string() : line.substr(start);
        cleaned += '\n';
    }
    ini_parse_string(cleaned.c_str(), &onEntry, &ini.values_);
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
    auto it = values_.find(makeKey(section, key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string IniFile::value(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto v = value(section, key);
    return v ? *v : std::string(fallback);
}

} // namespace sorvane::win
