// The random generator on Windows: the system's preferred one through BCrypt.
#include "platform/crypto/Crypto.h"

#include <windows.h>

#include <bcrypt.h>
#include <stdexcept>
#include <vector>

namespace sorvane {

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (bytes > 0 &&
        BCryptGenRandom(nullptr, buf.data(), static_cast<ULONG>(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        throw std::runtime_error("random generator failed");
    return hexDigits(buf.data(), bytes);
}

} // namespace sorvane
