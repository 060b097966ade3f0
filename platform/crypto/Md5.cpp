// MD5 (RFC 1321), for the digest authentication of the data service.
#include "platform/crypto/Crypto.h"

#include <array>
#include <cstdint>

namespace sorvane {

namespace {

constexpr std::array<std::uint32_t, 64> kSines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Four rotations per round, repeated every four steps: step 17 is in round 1 and takes index 1 * 4
// + 17 % 4 = 5, a shift of 9.
constexpr std::array<int, 16> kShifts = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// n must lie between 1 and 31, since a shift by 32 is undefined. The values in kShifts run from 4
// to 23.
std::uint32_t rotateLeft(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// The running hash of one message. The blocks must go through block in message order, because each
// starts from the h the previous one left.
struct Md5State {
    std::array<std::uint32_t, 4> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

    void block(const unsigned char* p) {
        // The words are put together byte by byte, least significant first, so the result doesn't
        // depend on the machine's byte order.
        std::array<std::uint32_t, 16> m{};
        for (int i = 0; i < 16; ++i)
            m[i] = std::uint32_t{p[4 * i]} | std::uint32_t{p[4 * i + 1]} << 8 |
                   std::uint32_t{p[4 * i + 2]} << 16 | std::uint32_t{p[4 * i + 3]} << 24;
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f = 0;
            int g = 0;
            // Each round of 16 steps has its own mixing function and its own order of reading the
            // 16 words. Round 1 starts with words 1, 6 and 11, round 2 with 5, 8 and 11.
            switch (i / 16) {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
                break;
            }
            // The sums wrap modulo 2^32, as MD5 requires; unsigned arithmetic guarantees it.
            const std::uint32_t rotated = rotateLeft(a + f + kSines[i] + m[g], kShifts[(i / 16) * 4 + i % 4]);
            a = d;
            d = c;
            c = b;
            b = b + rotated;
        }
        // Adding to the old state instead of replacing it chains this block to all earlier ones.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
};

} // namespace

std::string md5Hex(std::string_view data) {
    Md5State state;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // Full blocks are hashed in place: of 150 bytes, 128 go through here and 22 are left for the
    // tail.
    const std::size_t whole = data.size() / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64)
        state.block(bytes + i);

    // The tail, a 1 bit, zeros to 56 bytes modulo 64, and the length in bits (little-endian).
    std::array<unsigned char, 128> tail{};
    const std::size_t rest = data.size() - whole;
    for (std::size_t i = 0; i < rest; ++i)
        tail[i] = bytes[whole + i];
    tail[rest] = 0x80;
    // The marker byte and the 8 length bytes must fit as well: 55 + 1 + 8 fills one block exactly,
    // while 56 left-over bytes need a second.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t i = 0; i < tailSize; i += 64)
        state.block(tail.data() + i);

    std::array<unsigned char, 16> digest{};
    // The state words go out least significant byte first, matching how block reads its input.
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<unsigned char>(state.h[i / 4] >> (8 * (i % 4)));
    return hexDigits(digest.data(), digest.size());
}

} // namespace sorvane
