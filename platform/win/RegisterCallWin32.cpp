#include "platform/win/RegisterCall.h"

#include <cstddef>

namespace sorvane::win {
namespace {

// The call in progress, reached by the assembly through its assembler name: the callee-saved
// registers hold sentinels during the call, so nothing else can carry it.
[[gnu::used]] RegisterCall* volatile currentCall asm("sorvaneCurrentRegisterCall") = nullptr;

// Where the function's address is kept during the call (registers carry arguments or sentinels).
[[gnu::used]] void* volatile callTarget asm("sorvaneRegisterCallTarget") = nullptr;

static_assert(offsetof(RegisterCall, function) == 0);
static_assert(offsetof(RegisterCall, eax) == 4);
static_assert(offsetof(RegisterCall, edx) == 8);
static_assert(offsetof(RegisterCall, ecx) == 12);
static_assert(offsetof(RegisterCall, stack) == 16);
static_assert(offsetof(RegisterCall, stackCount) == 20);
static_assert(offsetof(RegisterCall, result) == 24);
static_assert(offsetof(RegisterCall, espBefore) == 28);
static_assert(offsetof(RegisterCall, espAfter) == 32);
static_assert(offsetof(RegisterCall, ebx) == 36);
static_assert(offsetof(RegisterCall, esi) == 40);
static_assert(offsetof(RegisterCall, edi) == 44);
static_assert(kSentinelEbx == 0x1B0B1B0B && kSentinelEsi == 0x2C0C2C0C && kSentinelEdi == 0x3D0D3D0D);

// Saves EBX, ESI, EDI and EBP, pushes the stack words in order, loads the registers and the
// sentinels, calls, records EAX, ESP and the callee-saved registers, and restores its own.
extern "C" [[gnu::naked]] void sorvaneRegisterCall() asm("sorvaneRegisterCall");
extern "C" [[gnu::naked]] void sorvaneRegisterCall() {
    asm(".intel_syntax noprefix\n"
        "push ebp\n"
        "mov ebp, esp\n"
        "push ebx\n"
        "push esi\n"
        "push edi\n"
        "mov esi, dword ptr [sorvaneCurrentRegisterCall]\n"
        "mov dword ptr [esi+28], esp\n"
        "mov ecx, dword ptr [esi+20]\n"
        "mov ebx, dword ptr [esi+16]\n"
        "xor edx, edx\n"
        "sorvaneRegisterCallPush:\n"
        "cmp edx, ecx\n"
        "jae sorvaneRegisterCallGo\n"
        "push dword ptr [ebx+edx*4]\n"
        "inc edx\n"
        "jmp sorvaneRegisterCallPush\n"
        "sorvaneRegisterCallGo:\n"
        "mov edi, dword ptr [esi]\n"
        "mov dword ptr [sorvaneRegisterCallTarget], edi\n"
        "mov eax, dword ptr [esi+4]\n"
        "mov edx, dword ptr [esi+8]\n"
        "mov ecx, dword ptr [esi+12]\n"
        "mov ebx, 0x1B0B1B0B\n"
        "mov esi, 0x2C0C2C0C\n"
        "mov edi, 0x3D0D3D0D\n"
        "call dword ptr [sorvaneRegisterCallTarget]\n"
        "push esi\n"
        "mov esi, dword ptr [sorvaneCurrentRegisterCall]\n"
        "pop dword ptr [esi+40]\n"
        "mov dword ptr [esi+24], eax\n"
        "mov dword ptr [esi+32], esp\n"
        "mov dword ptr [esi+36], ebx\n"
        "mov dword ptr [esi+44], edi\n"
        "lea esp, [ebp-12]\n"
        "pop edi\n"
        "pop esi\n"
        "pop ebx\n"
        "pop ebp\n"
        "ret\n"
        ".att_syntax prefix\n");
}

} // namespace

void callWithRegisters(RegisterCall& call) {
    currentCall = &call;
    sorvaneRegisterCall();
    currentCall = nullptr;
}

} // namespace sorvane::win
