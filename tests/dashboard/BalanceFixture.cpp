/*
 * Produces deterministic balance answers as JSON text, so a test can compute the expected figure
 * by calling fixtureValue with the same store, field and shift. allStoresAnswer walks the stores,
 * balanceRecordJson writes one record per store from the field table, and balanceAnswer wraps the
 * records. brazilianFigure stands apart and gives the expected display text for a number. Nothing
 * is kept between calls.
 */
#include "BalanceFixture.h"

#include <cmath>
#include <cstdio>

#include "dashboard/model/BalanceRecord.h"
#include "shell/StoreTable.h"

namespace sorvane::test {

double fixtureValue(int store, int field, int shift) {
    // Every seventh figure is negative, every eleventh zero; the rest of all sizes.
    if ((field + store) % 11 == 0) return 0.0;
    // Store 3, field 4, shift 0 gives 5 * 7919 * 1 + 3 * 104729 = 353782 cents, and 3 + 4 is
    // divisible by 7, so the value is -3537.82.
    const long long cents =
        ((field + 1) * 7919LL * (field % 4 + 1) + store * 104729LL + shift * 1301LL) % 250000000LL;
    const double magnitude = double(cents) / 100.0;
    return (field + store + shift) % 7 == 0 ? -magnitude : magnitude;
}

namespace {

std::string commaDecimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s(buf);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

} // namespace

std::string balanceRecordJson(const std::string& code, int store, int shift, const std::string& extraMember,
                              const std::string& badField) {
    std::string out = "{";
    const auto fields = balanceFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const BalanceField& f = fields[i];
        if (i) out += ",";
        out += "\"" + std::string(f.name) + "\":";
        // Tested before the named fields, so badField can also spoil id, cd, data or hora.
        if (f.name == badField) {
            out += "\"abc\"";
        } else if (f.name == "id") {
            out += std::to_string(store + 1);
        } else if (f.name == "cd") {
            out += "\"" + code + "\"";
        } else if (f.name == "data") {
            // The day 10 + shift is a real September date for shifts 0 to 20.
            out += "\"" + std::to_string(10 + shift) + "/09/2019\"";
        } else if (f.name == "hora") {
            // The store number is the last digit of the minutes, so it has to stay within 0 to 9.
            out += "\"13:4" + std::to_string(store) + ":0" + std::to_string(shift % 10) + "\"";
        } else {
            out += "\"" + commaDecimal(fixtureValue(store, int(i), shift)) + "\"";
        }
    }
    if (!extraMember.empty()) out += ",\"" + extraMember + "\":\"1\"";
    return out + "}";
}

std::string balanceAnswer(const std::vector<std::string>& records, bool success) {
    std::string out = std::string("{\"success\":") + (success ? "true" : "false") +
                      ",\"status\":200,\"count\":" + std::to_string(records.size()) +
                      ",\"message\":\"\",\"data\":{\"balancete\":[";
    for (std::size_t i = 0; i < records.size(); ++i)
        out += (i ? "," : "") + records[i];
    return out + "]}}";
}

std::string allStoresAnswer(int shift) {
    std::vector<std::string> records;
    for (const Store& s : stores())
        records.push_back(balanceRecordJson(std::string(s.code), s.position, shift));
    return balanceAnswer(records);
}

std::string brazilianFigure(double value) {
    const double cents = std::round(std::fabs(value) * 100.0);
    long long whole = static_cast<long long>(cents) / 100;
    const int frac = static_cast<int>(static_cast<long long>(cents) % 100);
    std::string digits = std::to_string(whole);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A point goes in where a multiple of three digits is left: 1234567 gets one before the 2
        // and one before the 5, giving 1.234.567.
        if (i && (digits.size() - i) % 3 == 0) grouped += '.';
        grouped += digits[i];
    }
    char dec[4];
    std::snprintf(dec, sizeof dec, "%02d", frac);
    const bool negative = value < 0 && cents > 0;
    return (negative ? "-" : "") + grouped + "," + dec;
}

} // namespace sorvane::test
