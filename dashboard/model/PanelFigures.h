#pragma once
// Every text and colour the dashboard panel shows, worked out from the current records of the
// two balance views without touching a widget: the 145 figures, the 21 percentages and the
// calculation stamp. The windows apply it; the command-line report reuses it.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dashboard/model/BalanceRecord.h"
#include "dashboard/model/PanelTable.h"
#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"

namespace sorvane {

class TMemTable;

// The current record of a balance view, taken out of the table. An empty view gives all
// zeros, empty texts and no time.
struct BalanceValues {
    std::array<double, kBalanceFieldCount> numbers{}; // by record field position; 0 when null
    std::string cd;
    std::string data;
    std::optional<TimeOfDay> hora;
    bool present = false; // the view had a current record

    double number(std::string_view field) const; // by field name; throws for an unknown name
};

// Reads the current record of a view holding the balance record's fields (found by name,
// ignoring case). Throws the table's field-not-found error when a field is missing.
BalanceValues currentBalanceValues(const TMemTable& view);
// The same for any stored row of the view (a row id), whatever its filter; -1 gives the values
// of an empty view.
BalanceValues balanceValuesAt(const TMemTable& view, int rowId);

struct LabelText {
    std::string_view label; // label name
    std::string text;
    Rgb colour;
};

struct PanelFigures {
    std::array<LabelText, kPanelRowCount> figures;       // in panelRows() order
    std::array<LabelText, kPercentageCount> percentages; // lf1..lf12, sa1..sa9
    std::string stamp;                                   // caption of Label141
    bool comparing = false;                              // comparison mode: the percentages are not shown
};

// The text of one figure: the value with the figure pattern "#,###,##0.00"; a value that
// rounds to zero is "0,00" without a sign.
std::string figureText(double value, const RegionalSettings& rs = regionalSettings());

// The colour rule: a tag-10 figure is red when its text holds a "-", black otherwise; a
// tag-5 total keeps its design colour.
Rgb figureColour(const PanelRow& row, std::string_view text);

// Simple mode: each figure is the field of `calculation`; comparison mode: the field of
// `calculation` minus that of `comparison`, and the percentages are empty. The stamp is
// "Calculado em: " + data + " " + hora of `calculation` in both modes.
PanelFigures computePanelFigures(const BalanceValues& calculation, const BalanceValues& comparison,
                                 bool comparing, const RegionalSettings& rs = regionalSettings());

} // namespace sorvane
