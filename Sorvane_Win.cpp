// The six exports of the plug-in library (filled in by the shell work).
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) std::int32_t SelectIcon() { return 18; }
__attribute__((visibility("default"))) std::int32_t CategoryIcon() { return 0; }
__attribute__((visibility("default"))) void Description(void*) {}
__attribute__((visibility("default"))) void Category(void*) {}
__attribute__((visibility("default"))) void NewPosition() {}
__attribute__((visibility("default"))) void CallProc(const char16_t*, std::intptr_t, std::int32_t, std::int32_t,
                                                     const char16_t*, const char16_t*, const char16_t*,
                                                     const char16_t*) {}
}
