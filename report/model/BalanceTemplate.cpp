#include <cstddef>
#include <string_view>

#include "report/model/Report.h"

namespace sorvane::report {

// BalanceTemplate.json, embedded at build time (see this folder's CMakeLists).
extern const char kBalanceTemplateJson[];
extern const std::size_t kBalanceTemplateJson_size;

Report Report::balanceTemplate() {
    // Parsed once; every print works on its own copy.
    static const Report parsed = fromJson(std::string_view(kBalanceTemplateJson, kBalanceTemplateJson_size));
    return parsed;
}

} // namespace sorvane::report
