// The random generator on Linux: OpenSSL's.
#include "platform/crypto/Crypto.h"

#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace sorvane {

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    // RAND_bytes returns 1 only on success, so other values throw. Zero bytes skip the generator
    // and give an empty string.
    if (bytes > 0 && RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("random generator failed");
    return hexDigits(buf.data(), bytes);
}

} // namespace sorvane
