#pragma once
// Calls into the host: the host executable exports SetLibOpen and ResetLibOpen, each taking the
// host value. A host without them (or one that cannot be reached) means no call; nothing is
// reported and nothing escapes.
#include <cstdint>

namespace sorvane {

// Looks `name` up among the main program's exports and calls it with `hostValue`.
// True when the call was made.
bool callHostFunction(const char* name, std::int32_t hostValue) noexcept;

bool callSetLibOpen(std::int32_t hostValue) noexcept;
bool callResetLibOpen(std::int32_t hostValue) noexcept;

} // namespace sorvane
