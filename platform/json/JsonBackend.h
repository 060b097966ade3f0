#pragma once
// What the reader back ends (simdjson on Linux, RapidJSON on Windows) and the portable parts
// of the JSON code (values, writer) share. For platform/json's own files only.
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace sorvane::json::detail {

// Nesting deeper than this is refused by every back end (simdjson's own limit).
constexpr unsigned kMaxDepth = 1024;

[[noreturn]] void wrongType(Type have, std::string_view want);

// A number's text: integers exact (64-bit, signed or not), other numbers in their shortest
// round-trip form. Each back end knows how its numbers are held.
void appendNumberText(std::string& out, ValueRef number);

// A parsed value's JSON text in the body format.
void appendValue(std::string& out, ValueRef value);

} // namespace sorvane::json::detail
