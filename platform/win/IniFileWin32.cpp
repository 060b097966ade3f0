// Reading the host's initialisation file through Windows itself (GetPrivateProfileStringW at
// each lookup), so that the plug-in reads KVX.ini exactly as the host and every Windows
// program do: one pair of surrounding quotes removed, blanks around values dropped, the first
// of repeated keys.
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

// GetPrivateProfileStringW's answer, in a buffer that grows until the answer fits (the call
// cuts it silently: its result is then the buffer's size less one).
std::wstring profileString(const std::wstring& section, const std::wstring& key, const wchar_t* fallback,
                           const std::wstring& file) {
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback, buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), file.c_str());
        if (n + 1 < buffer.size() || buffer.size() >= (std::size_t{1} << 24))
            return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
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

bool startsWithUtf16Mark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// A zero byte is no INI content: outside UTF-16 it becomes a blank, as on the other build
// (Windows itself would stop reading the line at it).
bool blankZeroBytes(std::string& bytes) {
    if (startsWithUtf16Mark(bytes) || bytes.find('\0') == std::string::npos) return false;
    for (char& c : bytes)
        if (c == '\0') c = ' ';
    return true;
}

// A file of parse()'s, removed when the last IniFile reading it goes.
struct TemporaryFile {
    explicit TemporaryFile(std::wstring file) : path(std::move(file)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { DeleteFileW(path.c_str()); }
    std::wstring path;
};

// What a lookup answers for a key the file does not have.
constexpr const wchar_t* kMissing = L"\x1F<sem valor>\x1F";

} // namespace

IniFile IniFile::read(const std::string& path) {
    // Anything that is not a readable regular file (missing, a directory, no permission) is an
    // empty file: the caller then uses its defaults.
    const std::wstring file = wide(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return IniFile();
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return IniFile();
    LARGE_INTEGER size{};
    std::string bytes;
    if (GetFileSizeEx(handle, &size) && size.QuadPart < (LONGLONG{1} << 24)) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        if (!ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
        bytes.resize(got);
    }
    CloseHandle(handle);
    if (blankZeroBytes(bytes)) return parse(bytes);

    IniFile ini;
    ini.loaded_ = true;
    ini.path_ = path;
    return ini;
}

IniFile IniFile::parse(std::string_view text) {
    std::string content(text);
    blankZeroBytes(content);
    // Windows reads initialisation files only from files: the text goes into a temporary one,
    // which lives as long as the IniFile that reads it.
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"ini", 0, name)) return IniFile();
    auto temporary = std::make_shared<TemporaryFile>(name);
    const HANDLE out =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (out == INVALID_HANDLE_VALUE) return IniFile();
    DWORD written = 0;
    const bool whole =
        WriteFile(out, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size();
    CloseHandle(out);
    if (!whole) return IniFile();
    IniFile ini = read(utf8Of(name));
    ini.temporary_ = std::move(temporary);
    return ini;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    if (!loaded_) return std::nullopt;
    const std::wstring answer = profileString(wide(section), wide(key), kMissing, wide(path_));
    if (answer == kMissing) return std::nullopt;
    return valueText(answer);
}

std::string hostIniDefaultPath() {
    return "C:\\KVX\\Bin\\KVX.ini";
}

} // namespace sorvane::win
