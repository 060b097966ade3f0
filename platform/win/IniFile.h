#pragma once
// Reading a Windows initialisation file: sections and keys found without regard to ASCII case,
// the first occurrence of a key counting, blanks around a value and one pair of surrounding
// quotes removed. The file may be UTF-8 or Windows-1252 (values that are not valid UTF-8 are
// taken as Windows-1252). A missing or unreadable file is an empty one. On Windows the file is
// read by Windows itself (GetPrivateProfileStringW at each lookup), which keeps a "; text"
// after a value and reads only the first of two sections of one name; elsewhere by libinih,
// which takes the text for a comment and joins the sections.
#include <map>
#include <memory>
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

    // The key of a value in the table: section and key in lower case.
    static std::string keyOf(std::string_view section, std::string_view key);

private:
    bool loaded_ = false;
    std::map<std::string, std::string> values_; // Linux: "section\nkey" in lower case -> UTF-8 value
    std::string path_;                          // Windows: the file, which Windows reads at each lookup
    std::shared_ptr<const void> temporary_;     // Windows: removes the file parse() wrote, with the last copy
};

// Where the host keeps its initialisation file: "C:\\KVX\\Bin\\KVX.ini" on Windows, KVX.ini
// beside the main program elsewhere.
std::string hostIniDefaultPath();

} // namespace sorvane::win
