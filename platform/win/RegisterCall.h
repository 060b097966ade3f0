#pragma once
// Calling a function with the host's register convention (Windows, 32-bit): the first three
// 32-bit arguments in EAX, EDX and ECX, further ones pushed in declaration order (the first
// lies deepest), removed by the callee; the result in EAX. What a host does to call the
// plug-in's exports. The call also reports the stack pointer around it and the callee-saved
// registers after it, so a caller can check that the callee kept the convention.
#include <cstdint>
#include <type_traits>

// Defines `name` as an exported function of the host's register convention that takes one
// 32-bit argument in EAX and hands it to the C function named `target` in assembly (declared
// with asm("target")), on a 16-byte aligned stack. A host exports SetLibOpen and ResetLibOpen
// this way. Use it inside extern "C".
#define SORVANE_REGISTER_EXPORT_EAX(name, target)                                                            \
    __declspec(dllexport) [[gnu::naked]] void name() {                                                       \
        asm(".intel_syntax noprefix\n"                                                                       \
            "push ebp\n"                                                                                     \
            "mov ebp, esp\n"                                                                                 \
            "and esp, -16\n"                                                                                 \
            "sub esp, 16\n"                                                                                  \
            "mov [esp], eax\n"                                                                               \
            "call " #target "\n"                                                                             \
            "leave\n"                                                                                        \
            "ret\n"                                                                                          \
            ".att_syntax prefix\n");                                                                         \
    }

namespace sorvane::win {

struct RegisterCall {
    // In.
    void* function = nullptr;
    std::uint32_t eax = 0, edx = 0, ecx = 0;
    const std::uint32_t* stack = nullptr; // stack arguments in declaration order
    std::uint32_t stackCount = 0;
    // Out.
    std::uint32_t result = 0;                  // EAX after the call
    std::uint32_t espBefore = 0, espAfter = 0; // before pushing the arguments / after the return
    std::uint32_t ebx = 0, esi = 0, edi = 0;   // after the call; set to kSentinel* before it
};

inline constexpr std::uint32_t kSentinelEbx = 0x1B0B1B0B;
inline constexpr std::uint32_t kSentinelEsi = 0x2C0C2C0C;
inline constexpr std::uint32_t kSentinelEdi = 0x3D0D3D0D;

// Makes the call described by `call` and fills its results. Not reentrant (one UI thread).
void callWithRegisters(RegisterCall& call);

// A pointer or integer as a 32-bit argument word.
template <typename T> std::uint32_t word(T value) {
    if constexpr (sizeof(T) == 4 && !std::is_integral_v<T>)
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value));
    else
        return static_cast<std::uint32_t>(value);
}

} // namespace sorvane::win
