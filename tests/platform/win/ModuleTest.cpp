// Module lookup on the main program and host procedures called with the host's convention.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/win/Module.h"

// A host procedure exported by this program: it keeps the value it was given. On Windows it
// reads the value from EAX, as the host's register convention passes it.
extern "C" {
std::int32_t gReceivedValue = 0;
#if defined(_WIN32)
__declspec(dllexport) [[gnu::naked]] void TestHostProcedure() {
    asm(".intel_syntax noprefix\n"
        "mov [_gReceivedValue], eax\n"
        "ret\n"
        ".att_syntax prefix\n");
}
#else
__attribute__((visibility("default"))) void TestHostProcedure(std::int32_t value) {
    gReceivedValue = value;
}
#endif
}

namespace sorvane::win {
namespace {

#if defined(_WIN32)
constexpr const char* kMissingLibrary = "C:\\nao\\existe\\nada.dll";
#else
constexpr const char* kMissingLibrary = "/nao/existe/libnada.so";
#endif

TEST(Module, MainProgramAndLoadedLibrariesResolveExports) {
    const Module main = Module::mainProgram();
    ASSERT_TRUE(main);
#if !defined(_WIN32)
    EXPECT_NE(main.symbol("malloc"), nullptr); // global scope of the program
#endif
    EXPECT_EQ(main.symbol("TestHostProcedure"), reinterpret_cast<void*>(&TestHostProcedure));
    EXPECT_EQ(main.symbol("SetLibOpen"), nullptr);
    EXPECT_EQ(main.symbol(nullptr), nullptr);

    const Module missing = Module::load(kMissingLibrary);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.symbol("TestHostProcedure"), nullptr);

    Module moved = Module::mainProgram();
    Module target = std::move(moved);
    EXPECT_FALSE(moved); // NOLINT: moved-from is empty by contract
    EXPECT_TRUE(target);

    EXPECT_NE(mainProgramPath().find("test_platform_win"), std::string::npos);
}

TEST(Module, HostProcedureReceivesTheValue) {
    const Module main = Module::mainProgram();
    for (const std::int32_t value : {77, -1, 0x7FFFFFFF}) {
        gReceivedValue = 0;
        callHostProcedure(main.symbol("TestHostProcedure"), value);
        EXPECT_EQ(gReceivedValue, value);
    }
    callHostProcedure(nullptr, 5); // nothing to call: nothing happens
}

} // namespace
} // namespace sorvane::win
