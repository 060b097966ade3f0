#pragma once
// Reading a Windows initialisation file: sections and keys found without regard to ASCII case,
// the first occurrence of a key counting. The file may be UTF-8 or Windows-1252 (values that are
// not valid UTF-8 are taken as Windows-1252). A missing or unreadable file is an empty one.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::win {

class IniFile {
public:
    static IniFile read(const std::string& path);
    static IniFile parse(std::string_view content);

    bool loaded() const { return loaded_; }
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string value(std::string_view section, std::string_view key, std::string_view fallback) const;

private:
    bool loaded_ = false;
    std::map<std::string, std::string> values_; // "section\nkey" in lower case -> UTF-8 value
};

} // namespace sorvane::win
