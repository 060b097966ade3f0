// Member places worked out once per layout of records and matched again when a record is
// laid out otherwise.
#include <gtest/gtest.h>

#include "platform/json/MemberLayout.h"

namespace sorvane::json {
namespace {

TEST(MemberLayoutTest, PlacesFollowEachRecordsLayout) {
    const std::optional<Value> records = parse(R"([{"id":1,"nome":"A","valor":2},
        {"id":2,"nome":"B","valor":3},
        {"valor":4,"id":3,"nome":"C"},
        {"extra":0,"id":4,"nome":"D","valor":5,"id":9},
        {"id":5,"valor":6},
        {"id":6,"nomf":"F","valor":7},
        {"ident":7,"nome":"G","valor":8},
        {},
        {"id":8,"nome":"H","valor":9}])");
    ASSERT_TRUE(records);
    const std::vector<std::vector<int>> expected{
        {0, 1, 2},    {0, 1, 2}, {1, 2, 0}, // reordered
        {1, 2, 3},                          // an extra member first; the first "id" counts
        {0, -1, 1},                         // "nome" missing
        {0, -1, 2},                         // same count, a name of the same length differing in one letter
        {-1, 1, 2},                         // a longer name beginning like "id"
        {-1, -1, -1},                       // no members
        {0, 1, 2},                          // back to the first layout
    };
    MemberLayout layout({"id", "nome", "valor"});
    std::vector<ScalarMember> members;
    std::size_t i = 0;
    for (ElementCursor c(records->ref()); !c.atEnd(); c.next(), ++i) {
        c.current().scalarMembers(members);
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(layout.positions(members), expected[i]) << "record " << i;
    }
    EXPECT_EQ(i, expected.size());
}

TEST(MemberLayoutTest, NamesDifferingInOneByteAreTold) {
    // Records whose names differ from the last layout only in one byte, at the start, in the
    // middle or at the end, of names of 4 to 16 bytes and beyond.
    const std::optional<Value> records = parse(R"([{"fabricaDif":1,"total":2,"totalLucroDoMesAnterior":3},
        {"fabricaDig":1,"total":2,"totalLucroDoMesAnterior":3},
        {"fabricaDif":1,"totam":2,"totalLucroDoMesAnterior":3},
        {"fabricaDif":1,"total":2,"totalLucroDoMesPosterior":3},
        {"gabricaDif":1,"total":2,"totalLucroDoMesAnterior":3},
        {"fabricbDif":1,"Total":2,"totalLucroDoMesAnterior":3},
        {"fabricaDif":1,"total":2,"totalLucroDoMesAnterior":3}])");
    ASSERT_TRUE(records);
    const std::vector<std::vector<int>> expected{{0, 1, 2},  {-1, 1, 2},  {0, -1, 2}, {0, 1, -1},
                                                 {-1, 1, 2}, {-1, -1, 2}, {0, 1, 2}};
    MemberLayout layout({"fabricaDif", "total", "totalLucroDoMesAnterior"});
    std::vector<ScalarMember> members;
    std::size_t i = 0;
    for (ElementCursor c(records->ref()); !c.atEnd(); c.next(), ++i) {
        c.current().scalarMembers(members);
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(layout.positions(members), expected[i]) << "record " << i;
    }
}

} // namespace
} // namespace sorvane::json
