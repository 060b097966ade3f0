// MD5, Base64 and the constant-time comparison, against published vectors.
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sorvane;

namespace {

// n letters a, b, c ... z, a, b ...: texts that end at every padding boundary of a block.
std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

std::string allBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s;
}

TEST(Md5, KnownDigests) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        // RFC 1321's test suite.
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        // Around the 56-byte limit of the last block's data and the block size.
        {letters(55), "0d7ae056b2f015cd7dc67494efd658f1"},
        {letters(56), "31fcfb5165169eb55898e7e4cf34d19a"},
        {letters(63), "1b30c0670c15e7da3c2ba7bce77ebe99"},
        {letters(64), "a2eaf6295c32adc403865fd96a2f182b"},
        {letters(65), "eba2cce0ca8df47e62414a736b3105a2"},
        {letters(127), "f41f37f8b5a7782d5cfeafc43e3d3c1c"},
        {letters(128), "3e8c1ccbd71838ef3df4b72e57fb9bf6"},
        // Bytes above 0x7F (signed char on these compilers) and UTF-8 text.
        {allBytes(), "e2c865db4162bed963bfaa9ef6ac18f0"},
        {"Mufufa:velmora@sorvane:S\xC3\xA3o Jo\xC3\xA3o", "35c3bfef4036831542f5bf372d0aa7bb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md5Hex(c.text), c.digest) << c.text.size() << " bytes";
}

TEST(Base64, RoundTripsWithPadding) {
    // RFC 4648's vectors and a credential as the basic scheme sends it.
    const char* cases[][2] = {{"", ""},
                              {"f", "Zg=="},
                              {"fo", "Zm8="},
                              {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="},
                              {"fooba", "Zm9vYmE="},
                              {"foobar", "Zm9vYmFy"},
                              {"user:senha", "dXNlcjpzZW5oYQ=="}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c[0]), c[1]);
        EXPECT_EQ(base64Decode(c[1]), c[0]);
    }
    const std::string bytes = allBytes();
    EXPECT_EQ(base64Encode(bytes).substr(0, 20), "AAECAwQFBgcICQoLDA0O");
    EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes);
}

TEST(Base64, TextThatIsNotBase64IsRefused) {
    for (const char* text : {"abc", "a$c=", "Zg=a", "Z===", "====", "Zm9v\n", "Zm 9", "Zg==Zg==", "Zm-v"})
        EXPECT_THROW(base64Decode(text), std::invalid_argument) << text;
}

TEST(Compare, ConstantTimeEquality) {
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "Abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
}

TEST(Random, HexOfFreshBytes) {
    const std::string a = randomHex(16);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_NE(a, randomHex(16));
    EXPECT_EQ(randomHex(0), "");
}

} // namespace
