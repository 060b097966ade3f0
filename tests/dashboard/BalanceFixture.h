#pragma once
// Balance answers for the dashboard tests: records with every member of the balance record,
// values chosen per store and figure (negative, zero and positive among them), written as the
// service writes them (decimal texts with a comma), and the envelope around them.
#include <string>
#include <vector>

namespace sorvane::test {

// The value a fixture record holds for a figure of a store (with a shift for another date).
double fixtureValue(int store, int field, int shift = 0);

// One record object of a store code with all 174 members; `extraMember` adds a member that
// is no field of the record, `badField` writes that field's value as text that is no number.
std::string balanceRecordJson(const std::string& code, int store, int shift = 0,
                              const std::string& extraMember = {}, const std::string& badField = {});

// {"success":true,"status":200,"count":N,"message":"","data":{"balancete":[records]}}
std::string balanceAnswer(const std::vector<std::string>& records, bool success = true);

// The eight stores' records for a date.
std::string allStoresAnswer(int shift = 0);

// The figure pattern written independently of the product's formatter: grouped by ".",
// two decimals after ",", no minus sign on a value that rounds to zero.
std::string brazilianFigure(double value);

} // namespace sorvane::test
