#pragma once
// Hashes, encodings and random values for the digest authentication. MD5 and Base64 are our
// own portable code (the same on every build); the random generator is the system's.
#include <string>
#include <string_view>

namespace sorvane {

std::string md5Hex(std::string_view data);       // 32 lowercase hexadecimal digits
std::string base64Encode(std::string_view data); // MIME Base64, no line breaks
std::string base64Decode(std::string_view text); // throws std::invalid_argument when not Base64
bool constantTimeEquals(std::string_view a, std::string_view b);
std::string randomHex(std::size_t bytes); // from the system's cryptographic generator

// Lowercase hexadecimal digits of n bytes.
std::string hexDigits(const unsigned char* bytes, std::size_t n);

} // namespace sorvane
