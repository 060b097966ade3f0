#pragma once
// The plug-in's exports and the host's two functions as the host and the library declare them.
// C linkage and the platform's C calling convention, with the arguments in the host's order;
// the text results of Description and Category come back through a result variable holding a
// system string (see SysString.h), which the call replaces.
#include <cstdint>

namespace sorvane::win {

// caption, parent window, host value, reserved, four further texts (host strings).
using CallProcFunction = void (*)(const char16_t* caption, std::uintptr_t parentWindow,
                                  std::int32_t hostValue, std::int32_t reserved, const char16_t* text1,
                                  const char16_t* text2, const char16_t* text3, const char16_t* text4);
using TextResultFunction = void (*)(char16_t** result);
using IntegerFunction = std::int32_t (*)();
using ProcedureFunction = void (*)();
using HostValueFunction = void (*)(std::int32_t hostValue);

} // namespace sorvane::win
