// Reading the host's initialisation file through Windows itself (GetPrivateProfileStringW),
// so that the plug-in reads KVX.ini exactly as the host and every Windows program do: one pair
// of surrounding quotes removed, blanks around values dropped, the first of repeated keys.
#include "platform/win/IniFile.h"

#include <windows.h>

#include <vector>

#include "platform/format/Text.h"
#include "platform/win/Utf16.h"

namespace sorvane::win {

namespace {

std::wstring wide(std::string_view utf8) {
    const std::u16string text = utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string utf8Of(std::wstring_view text) {
    return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// One GetPrivateProfileStringW / GetPrivateProfileSectionNamesW answer, in a buffer that grows
// until the answer fits (the calls cut it silently: their result is then the size less one or two).
template <typename Read> std::wstring readWhole(Read read, DWORD listEnd) {
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        const DWORD n = read(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n + listEnd < buffer.size() || buffer.size() >= (DWORD{1} << 24))
            return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
}

// The names of a double-zero-ended list.
std::vector<std::wstring> namesOf(const std::wstring& list) {
    std::vector<std::wstring> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find(L'\0', at);
        const std::size_t stop = end == std::wstring::npos ? list.size() : end;
        if (stop > at) names.emplace_back(list.substr(at, stop - at));
        at = stop + 1;
    }
    return names;
}

// Windows reads a file without a byte-order mark in the system's code page; a file written as
// UTF-8 comes back as that code page's reading of its bytes. Those bytes are taken as UTF-8
// again when they are valid UTF-8, as on the other build.
std::string valueText(const std::wstring& value) {
    const std::string asRead = utf8Of(value);
    if (value.empty()) return asRead;
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, value.data(),
                                         static_cast<int>(value.size()), nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) return asRead;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, value.data(), static_cast<int>(value.size()),
                        bytes.data(), size, nullptr, &lossy);
    return bytes != asRead && isValidUtf8(bytes) ? bytes : asRead;
}

} // namespace

IniFile IniFile::read(const std::string& path) {
    // Anything that is not a readable regular file (missing, a directory, no permission) is an
    // empty file: the caller then uses its defaults.
    const std::wstring file = wide(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return IniFile();
    const HANDLE probe = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return IniFile();
    CloseHandle(probe);

    IniFile ini;
    ini.loaded_ = true;
    const std::wstring sections = readWhole(
        [&](wchar_t* out, DWORD size) { return GetPrivateProfileSectionNamesW(out, size, file.c_str()); }, 2);
    for (const std::wstring& section : namesOf(sections)) {
        const std::wstring keys = readWhole(
            [&](wchar_t* out, DWORD size) {
                return GetPrivateProfileStringW(section.c_str(), nullptr, L"", out, size, file.c_str());
            },
            2);
        for (const std::wstring& key : namesOf(keys)) {
            const std::wstring value = readWhole(
                [&](wchar_t* out, DWORD size) {
                    return GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", out, size,
                                                    file.c_str());
                },
                1);
            ini.values_.emplace(keyOf(utf8Of(section), utf8Of(key)), valueText(value));
        }
    }
    return ini;
}

IniFile IniFile::parse(std::string_view content) {
    // Windows reads initialisation files only from files: the text goes through a temporary one.
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"ini", 0, name)) return IniFile();
    IniFile ini;
    const HANDLE out =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        const bool whole =
            WriteFile(out, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
            written == content.size();
        CloseHandle(out);
        if (whole) ini = read(utf8Of(name));
    }
    DeleteFileW(name);
    return ini;
}

std::string hostIniDefaultPath() {
    return "C:\\KVX\\Bin\\KVX.ini";
}

} // namespace sorvane::win
