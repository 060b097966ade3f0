// System strings as the exports' text results use them (oleaut32's on Windows).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/SysString.h"

namespace sorvane::win {
namespace {

std::int32_t int32Before(const void* p) {
    std::int32_t v;
    std::memcpy(&v, static_cast<const char*>(p) - 4, 4);
    return v;
}

TEST(SysString, LengthInBytesAndReallocationReplacesTheOldText) {
    SysString v = SysAllocStringLen(u"abc", 3);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(int32Before(v), 6); // bytes, not characters
    EXPECT_EQ(SysStringLen(v), 3u);
    EXPECT_EQ(v[3], u'\0');

    ASSERT_TRUE(SysReAllocStringLen(&v, u"Cadastros", 9));
    EXPECT_EQ(sysStringView(v), u"Cadastros");
    // From a part of itself: the source is read before the old text is freed.
    ASSERT_TRUE(SysReAllocStringLen(&v, v + 2, 4));
    EXPECT_EQ(sysStringView(v), u"dast");
    ASSERT_TRUE(SysReAllocStringLen(&v, nullptr, 0));
    EXPECT_EQ(SysStringLen(v), 0u);
    EXPECT_EQ(v[0], u'\0');
    SysFreeString(v);

    SysString none = nullptr;
    EXPECT_EQ(SysStringLen(none), 0u);
    EXPECT_TRUE(sysStringView(none).empty());
    EXPECT_FALSE(SysReAllocStringLen(nullptr, u"x", 1));
    SysFreeString(none);
}

} // namespace
} // namespace sorvane::win
