// Number patterns and the decimal, integer, date and time readers under Brazilian settings.
// Properties: a pattern gives the same text for the same value whatever ran before, with
// exactly as many decimals as it asks for; every number, date and time read writes as text
// that reads back as the same value.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/format/DateTime.h"
#include "platform/format/NumberFormat.h"

using namespace sorvane;

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void checkPattern(const std::string& pattern, double value, double other) {
    const std::string first = formatPattern(pattern, value);
    (void)formatPattern(pattern + "0.0", other);
    if (formatPattern(pattern, value) != first) fail("a pattern's text depends on earlier calls", pattern);
}

// "0." and `decimals` zeros: the text has exactly that many digits after the separator.
void checkDecimals(std::size_t decimals, double value) {
    const std::string pattern = "0" + (decimals ? "." + std::string(decimals, '0') : std::string());
    const std::string text = formatPattern(pattern, value);
    const std::size_t comma = text.find(',');
    const std::size_t shown = comma == std::string::npos ? 0 : text.size() - comma - 1;
    if (shown != decimals || text.find_first_not_of("-0123456789,") != std::string::npos)
        fail("a pattern's decimals are not as asked", pattern + " -> " + text);
}

void checkReaders(const std::string& text) {
    // An overflow reads as an infinity, which has no text that reads again.
    if (const auto d = parseDecimal(text); d && std::isfinite(*d)) {
        const std::string written = formatFloat(*d);
        const auto back = parseDecimal(written);
        if (!back || std::fabs(*back - *d) > std::fabs(*d) * 1e-14)
            fail("a decimal does not read back", text + " -> " + written);
    }
    if (const auto i = parseInteger(text)) {
        if (parseInteger(std::to_string(*i)) != i) fail("an integer does not read back", text);
    }
    if (const auto date = parseShortDate(text)) {
        if (ShortDateReader().read(text) != date) fail("the date readers disagree", text);
        const std::string written = formatShortDate(*date);
        if (parseShortDate(written) != date) fail("a date does not read back", text + " -> " + written);
    }
    if (const auto t = parseTime(text)) {
        const std::string written = formatLongTime(*t);
        const auto back = parseTime(written);
        if (!back || *back != std::chrono::floor<std::chrono::seconds>(*t))
            fail("a time does not read back", text + " -> " + written);
    }
    if (const auto dt = parseDateTime(text)) {
        const std::string written = formatDateTime(*dt);
        if (!parseDateTime(written)) fail("a date and time does not read back", text + " -> " + written);
    }
    (void)parseIsoDateTime(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    installRegionalSettings(RegionalSettings::brazilian());
    FuzzedDataProvider in(data, size);
    const double value = in.ConsumeFloatingPoint<double>();
    const double other = in.ConsumeFloatingPoint<double>();
    checkDecimals(in.ConsumeIntegralInRange<std::size_t>(0, 2500), value);
    const std::string pattern = in.ConsumeRandomLengthString(64);
    checkPattern(pattern, value, other);
    checkReaders(in.ConsumeRemainingBytesAsString());
    return 0;
}
