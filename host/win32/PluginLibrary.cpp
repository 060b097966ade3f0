/*
 * Loads a plug-in DLL and turns each host request into a register-level call of one of its
 * exports. load must succeed first, because it fills the module handle and the function pointers
 * that the other methods rely on. Text results come back as a BSTR that is copied and freed here,
 * while icon numbers are the call's result word itself.
 */
#include "host/win32/PluginLibrary.h"

#include <oleauto.h>

#include <string_view>

#include "platform/win/HostString.h"
#include "platform/win/RegisterCall.h"

using sorvane::win::word;

namespace {

// Arguments left out go in as zero and no stack words are passed, so an export without parameters
// needs only its address.
std::uint32_t registerCall(void* function, std::uint32_t eax = 0, std::uint32_t edx = 0,
                           std::uint32_t ecx = 0, const std::uint32_t* stack = nullptr,
                           std::uint32_t stackCount = 0) {
    sorvane::win::RegisterCall call;
    call.function = function;
    call.eax = eax;
    call.edx = edx;
    call.ecx = ecx;
    call.stack = stack;
    call.stackCount = stackCount;
    sorvane::win::callWithRegisters(call);
    return call.result;
}

} // namespace

bool PluginLibrary::load(const std::wstring& path, PluginLibrary& library, std::wstring& error) {
    library.module_ = LoadLibraryW(path.c_str());
    if (!library.module_) {
        error = L"Não foi possível carregar o módulo " + path + L" (erro " + std::to_wstring(GetLastError()) +
                L")";
        return false;
    }
    std::wstring missing;
    // Gathers each missing name instead of stopping at the first, so one message lists them all:
    // without Category and NewPosition it ends in "Category, NewPosition".
    auto find = [&](const char* name, const wchar_t* wideName) {
        void* f = reinterpret_cast<void*>(GetProcAddress(library.module_, name));
        if (!f) missing += (missing.empty() ? L"" : L", ") + std::wstring(wideName);
        return f;
    };
    library.callProc_ = find("CallProc", L"CallProc");
    library.description_ = find("Description", L"Description");
    library.category_ = find("Category", L"Category");
    library.selectIcon_ = find("SelectIcon", L"SelectIcon");
    library.categoryIcon_ = find("CategoryIcon", L"CategoryIcon");
    library.newPosition_ = find("NewPosition", L"NewPosition");
    if (!missing.empty()) {
        error = L"O módulo " + path + L" não exporta: " + missing;
        return false;
    }
    return true;
}

PluginLibrary::~PluginLibrary() = default;

std::wstring PluginLibrary::textResult(void* function) const {
    BSTR variable = nullptr;
    registerCall(function, word(&variable)); // the hidden result variable, in EAX
    // The length is the BSTR's own, so embedded null characters survive. A null BSTR means empty
    // text, and SysStringLen gives 0 for it.
    std::wstring text(variable ? variable : L"", SysStringLen(variable));
    SysFreeString(variable);
    return text;
}

std::wstring PluginLibrary::Description() const {
    return textResult(description_);
}

std::wstring PluginLibrary::Category() const {
    return textResult(category_);
}

std::int32_t PluginLibrary::SelectIcon() const {
    return std::int32_t(registerCall(selectIcon_));
}

std::int32_t PluginLibrary::CategoryIcon() const {
    return std::int32_t(registerCall(categoryIcon_));
}

void PluginLibrary::CallProc(std::wstring_view caption, HWND parent, std::int32_t hostValue) const {
    // wchar_t has 16 bits on Windows, so the caption can be viewed as UTF-16. The named object
    // must outlive the call below, which receives its pointer.
    const sorvane::win::HostString title(
        std::u16string_view(reinterpret_cast<const char16_t*>(caption.data()), caption.size()));
    // Reserved word and four further texts, pushed in declaration order.
    const std::uint32_t stack[5] = {0, 0, 0, 0, 0};
    registerCall(callProc_, word(title.get()), word(parent), word(hostValue), stack, 5);
}

void PluginLibrary::NewPosition() const {
    registerCall(newPosition_);
}
