// The service's routes as the client composes them, and the encoding of values inside them.
#include <gtest/gtest.h>

#include "protocol/Routes.h"

namespace sorvane::protocol {
namespace {

using namespace std::chrono;

// The last check ties the route pattern to its two parts, so the segment or the parameter name
// cannot change without the pattern following.
TEST(Routes, FixedTexts) {
    EXPECT_EQ(kBasePath, "/velmora/v2/ovedra");
    EXPECT_EQ(kProbeRoute, "/");
    EXPECT_EQ(kBalanceRoute, "balancete/:data");
    EXPECT_EQ(std::string(kBalanceRoute),
              std::string(kBalanceSegment) + "/:" + std::string(kBalanceDateParam));
}

TEST(Routes, DatesHaveNoLeadingZerosExceptAFirstOfMonth) {
    const struct {
        // The y suffix makes each slash build a calendar date; with plain integers the same
        // expression would be a division.
        Date date;
        const char* route;
        const char* firstOfMonth;
    } cases[] = {
        {2019y / 9 / 5, "2019-9-5", "2019-9-01"},
        {2019y / 9 / 18, "2019-9-18", "2019-9-01"},
        {2020y / 12 / 31, "2020-12-31", "2020-12-01"},
        {2021y / 1 / 1, "2021-1-1", "2021-1-01"},
    };
    for (const auto& c : cases) {
        // A date that is itself the first of a month gets no padding here: 2021-1-1 stays as it
        // is, and only firstOfMonthRouteDate turns it into 2021-1-01. The month is unpadded in
        // both.
        EXPECT_EQ(routeDate(c.date), c.route);
        EXPECT_EQ(firstOfMonthRouteDate(c.date), c.firstOfMonth);
        EXPECT_EQ(balanceRoute(routeDate(c.date)), std::string("balancete/") + c.route);
    }
}

// Dates arrive as finished text and are not reformatted, so 2019-9-01 and 2019-9-1 both pass
// through unchanged.
TEST(Routes, DetailRouteLowerCasesTheKindAndEncodesEveryValue) {
    EXPECT_EQ(detailRoute("BalAjustes", "alvedo", "2019-9-01", "2019-9-18"),
              "balancete/detalhamento/balajustes/alvedo/2019-9-01/2019-9-18");
    EXPECT_EQ(detailRoute("BALAJUSTES", "ca-tavessa", "2019-9-1", "2019-9-1"),
              "balancete/detalhamento/balajustes/ca-tavessa/2019-9-1/2019-9-1");
    // A setting cannot add segments or a query.
    EXPECT_EQ(detailRoute("BalVendas", "x/../y", "2019-9-1?a=b", "2019-9-2#"),
              "balancete/detalhamento/balvendas/x%2F..%2Fy/2019-9-1%3Fa%3Db/2019-9-2%23");
    EXPECT_EQ(balanceRoute("2019/9"), "balancete/2019%2F9");
}

// Escapes work on UTF-8 bytes with upper-case hex digits, so ç becomes %C3%A7. The percent sign is
// escaped as well: %41# turns into %2541%23, which keeps it from decoding later to A#.
TEST(RouteEncoding, OnlyUnreservedCharactersPass) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"alvedo", "alvedo"},
        {"ca-tavessa", "ca-tavessa"},
        {"2019-9-01", "2019-9-01"},
        {"a.b_c~d", "a.b_c~d"},
        {"x/../y", "x%2F..%2Fy"},
        {"a?b=c&d", "a%3Fb%3Dc%26d"},
        {"com espaço", "com%20espa%C3%A7o"},
        {"%41#", "%2541%23"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeRouteValue(c.in), c.out) << c.in;
}

// Decoding is strict: one broken escape refuses the whole value. In %%41 the first percent sign is
// followed by %4, which is not two hex digits, so the valid %41 after it does not help.
TEST(RouteEncoding, DecodingUndoesEncodingAndRefusesBrokenEscapes) {
    for (const char* value : {"alvedo", "x/../y", "com espa\xC3\xA7o", "%41#", "a+b", ""})
        EXPECT_EQ(decodeRouteValue(encodeRouteValue(value)), value) << value;
    const struct {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"2019-9-01", "2019-9-01"},
        {"%2f%2F", "//"},
        {"a+b", "a+b"}, // a plus sign is no space in a
                        // path
        {"%C3%A7", "\xC3\xA7"},
        {"%", std::nullopt},
        {"%4", std::nullopt},
        {"%G1", std::nullopt},
        {"ab%", std::nullopt},
        {"%%41", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeRouteValue(c.in), c.out) << c.in;
}

// The lenient counterpart of decodeRouteValue: a broken escape stays as text and scanning goes on,
// so %%41 gives %A. Output is not decoded again, hence 100%25 ends as 100%.
TEST(RouteEncoding, PercentDecodingKeepsWhatIsNoEscape) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a%41b", "aAb"}, {"a+b", "a+b"},     {"a%2Bb", "a+b"}, {"a%", "a%"},
        {"a%zz", "a%zz"}, {"a%2Fb%", "a/b%"}, {"%4", "%4"},     {"%%41", "%A"},
        {"%20", " "},     {"100%25", "100%"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentDecoded(c.in), c.out) << c.in;
}

} // namespace
} // namespace sorvane::protocol
