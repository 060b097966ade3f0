// The fixed table of the eight stores and the calls into a host without exports.
#include <gtest/gtest.h>

#include "platform/format/Text.h"
#include "shell/HostCalls.h"
#include "shell/StoreTable.h"

namespace sorvane {
namespace {

TEST(StoreTable, LookupsByPositionAndKeyFollowTheStoreTable) {
    const std::vector<std::string> keys = storeKeys();
    ASSERT_EQ(keys.size(), std::size_t(kStoreCount));
    for (int i = 0; i < kStoreCount; ++i) {
        const Store& s = stores()[std::size_t(i)];
        SCOPED_TRACE(std::string(s.code));
        EXPECT_EQ(s.position, i);
        EXPECT_EQ(s.key, asciiLower(s.code)); // the key is the lower-case code
        EXPECT_EQ(keys[std::size_t(i)], s.key);
        EXPECT_EQ(storeKeyAt(i), s.key);
        EXPECT_EQ(storeCodeAt(i), s.code);
        EXPECT_EQ(storeCaptionAt(i), s.caption);
        EXPECT_EQ(storePositionOfKey(s.code), i); // ignoring case
    }
}

TEST(StoreTable, PositionsOutsideTheTableGiveNothing) {
    for (int p : {-1, 8, 100}) {
        EXPECT_EQ(storeKeyAt(p), "");
        EXPECT_EQ(storeCodeAt(p), "");
        EXPECT_EQ(storeCaptionAt(p), "");
    }
    EXPECT_EQ(storePositionOfKey(""), -1);
    EXPECT_EQ(storePositionOfKey("ovedra"), -1); // aliases are mapped by the configuration only
    EXPECT_EQ(storePositionOfKey("CA_TAVESSA"), -1);
}

TEST(HostCalls, HostWithoutTheFunctionsIsNoError) {
    // This test program exports neither function.
    EXPECT_FALSE(callSetLibOpen(7));
    EXPECT_FALSE(callResetLibOpen(7));
    EXPECT_FALSE(callHostFunction("NaoExiste", 1));
    EXPECT_FALSE(callHostFunction(nullptr, 1));
}

} // namespace
} // namespace sorvane
