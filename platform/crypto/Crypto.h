#pragma once
// Hashes and encodings through OpenSSL.
#include <string>
#include <string_view>

namespace sorvane {

std::string md5Hex(std::string_view data);          // 32 lowercase hexadecimal digits
std::string base64Encode(std::string_view data);    // MIME Base64, no line breaks
std::string base64Decode(std::string_view text);    // throws std::invalid_argument when not Base64
bool constantTimeEquals(std::string_view a, std::string_view b);
std::string randomHex(std::size_t bytes);           // from OpenSSL's generator

} // namespace sorvane
