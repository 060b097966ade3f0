#pragma once
// The host's text arguments: UTF-16 characters, the pointer pointing at the first character,
// the length in characters as a 32-bit integer just in front of it, and a terminating zero.
// A null pointer is the empty text. The layout is header-only, so the host and the library agree.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/win/Utf16.h"

namespace sorvane::win {

// Memory: [int32 reference count][int32 length][chars...][0]; the pointer is at the chars.
inline constexpr std::size_t kHostStringHeader = 2 * sizeof(std::int32_t);

inline std::int32_t hostStringLength(const char16_t* s) {
    if (!s) return 0;
    std::int32_t length = 0;
    std::memcpy(&length, reinterpret_cast<const char*>(s) - sizeof(std::int32_t), sizeof length);
    return length < 0 ? 0 : length;
}

inline std::u16string_view hostStringView(const char16_t* s) {
    return s ? std::u16string_view(s, std::size_t(hostStringLength(s))) : std::u16string_view();
}

// A new host string holding `text` (nullptr for the empty text); free with hostStringFree.
inline char16_t* hostStringAlloc(std::u16string_view text) {
    if (text.empty()) return nullptr;
    const std::size_t bytes = kHostStringHeader + (text.size() + 1) * sizeof(char16_t);
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block) throw std::bad_alloc();
    const std::int32_t refCount = 1;
    const auto length = static_cast<std::int32_t>(text.size());
    std::memcpy(block, &refCount, sizeof refCount);
    std::memcpy(block + sizeof refCount, &length, sizeof length);
    auto* chars = reinterpret_cast<char16_t*>(block + kHostStringHeader);
    std::memcpy(chars, text.data(), text.size() * sizeof(char16_t));
    chars[text.size()] = u'\0';
    return chars;
}

inline void hostStringFree(char16_t* s) {
    if (s) std::free(reinterpret_cast<char*>(s) - kHostStringHeader);
}

// Owning holder for a host string made by the host side.
class HostString {
public:
    HostString() = default;
    explicit HostString(std::u16string_view text) : p_(hostStringAlloc(text)) {}
    ~HostString() { hostStringFree(p_); }
    HostString(HostString&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    HostString& operator=(HostString&& o) noexcept {
        if (this != &o) {
            hostStringFree(p_);
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;
    const char16_t* get() const { return p_; }

private:
    char16_t* p_ = nullptr;
};

inline std::string hostStringToUtf8(const char16_t* s) {
    return utf16ToUtf8(hostStringView(s));
}

} // namespace sorvane::win
