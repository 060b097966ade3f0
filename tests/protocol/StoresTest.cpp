// The eight stores row by row, and the lookup of a store key.
#include <gtest/gtest.h>

#include "protocol/Stores.h"

namespace sorvane::protocol {
namespace {

// Most rows differ only in letter case. Rows 3 and 7 pin down the rest: the accent of Corvélo
// appears in two of its five texts, and the hyphen of CA-Tavessa is absent from one.
TEST(Stores, EightStoresInFixedOrder) {
    const Store table[] = {
        {0, "Alvedo", "alvedo", "ALVEDO", "Alvedo", "ALVEDO"},
        {1, "Ciclarte", "ciclarte", "CICLARTE", "Ciclarte", "CICLARTE"},
        {2, "Velocasa", "velocasa", "VELOCASA", "Velocasa", "VELOCASA"},
        {3, "Corv\xC3\xA9lo", "corvelo", "CORVELO", "Corvelo", "CORV\xC3\x89LO"},
        {4, "Nardeli", "nardeli", "NARDELI", "Nardeli", "NARDELI"},
        {5, "Tavessa", "tavessa", "TAVESSA", "Tavessa", "TAVESSA"},
        {6, "Olvira", "olvira", "OLVIRA", "Olvira", "OLVIRA"},
        {7, "CA-Tavessa", "ca-tavessa", "CA-TAVESSA", "CaTavessa", "CA-TAVESSA"},
    };
    // Stops the test on a size mismatch, since the loop runs over kStores and would index past the
    // end of a shorter table.
    ASSERT_EQ(kStores.size(), std::size(table));
    for (std::size_t i = 0; i < kStores.size(); ++i) {
        const Store& s = kStores[i];
        SCOPED_TRACE(table[i].code);
        EXPECT_EQ(s.position, table[i].position);
        EXPECT_EQ(s.caption, table[i].caption);
        EXPECT_EQ(s.key, table[i].key);
        EXPECT_EQ(s.code, table[i].code);
        EXPECT_EQ(s.fieldPart, table[i].fieldPart);
        EXPECT_EQ(s.rowName, table[i].rowName);
    }
}

// The answer for an unknown key is -1. Nothing is trimmed or replaced: a trailing space, an
// underscore for the hyphen, an extra letter or an accented é all miss.
TEST(Stores, AKeyFindsItsPositionIgnoringAsciiCaseOnly) {
    const struct {
        const char* key;
        int position;
    } cases[] = {
        {"alvedo", 0},          {"VELOCASA", 2}, {"Corvelo", 3},     {"ca-tavessa", 7},
        {"CA-TAVESSA", 7},      {"ovedra", -1},  {"CA_TAVESSA", -1}, {"", -1},
        {"corv\xC3\xA9lo", -1}, {"alvedo ", -1}, {"tavessag", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storePositionOfKey(c.key), c.position) << c.key;
}

} // namespace
} // namespace sorvane::protocol
