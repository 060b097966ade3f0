/*
 * Destruction and move assignment both release the held reference; a moved-from module is left
 * empty.
 */
#include "platform/win/Module.h"

namespace sorvane::win {

Module::~Module() {
    release();
}

Module& Module::operator=(Module&& o) noexcept {
    if (this != &o) {
        release();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

} // namespace sorvane::win
