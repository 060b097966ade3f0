/*
 * Turns balance records into the texts and colours of the panel. A table row is first copied into
 * BalanceValues, whose numbers are indexed by record field position; computePanelFigures then
 * picks from them through Positions, which resolves the field names of the panel rows once.
 * Figures keep the index of their panel row, while percentages are packed in the order in which
 * rows that have one appear.
 */
#include "dashboard/model/PanelFigures.h"

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

namespace {

// Record field positions of the rows and percentages, resolved once.
struct Positions {
    std::array<int, kPanelRowCount> figure{};
    std::array<int, kPercentageCount> percentage{};
    std::array<int, kPercentageCount> percentageRow{};
    int cd = -1, data = -1, hora = -1;

    Positions() {
        const auto rows = panelRows();
        std::size_t p = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            figure[i] = balanceFieldIndex(rows[i].field);
            if (rows[i].hasPercentage()) {
                // The p-th row with a percentage gets slot p, and percentageRow leads back to that
                // row for its label. at() raises if the table holds more such rows than
                // kPercentageCount.
                percentage.at(p) = balanceFieldIndex(rows[i].percentField);
                percentageRow.at(p) = int(i);
                ++p;
            }
        }
        cd = balanceFieldIndex("cd");
        data = balanceFieldIndex("data");
        hora = balanceFieldIndex("hora");
    }
};

const Positions& positions() {
    static const Positions p;
    return p;
}

} // namespace

double BalanceValues::number(std::string_view field) const {
    const int i = balanceFieldIndex(field);
    if (i < 0) throw EFieldNotFound(field);
    return numbers[std::size_t(i)];
}

BalanceValues currentBalanceValues(const TMemTable& view) {
    return balanceValuesAt(view, view.currentRowId());
}

BalanceValues balanceValuesAt(const TMemTable& view, int rowId) {
    BalanceValues v;
    v.present = rowId >= 0;
    const auto fields = balanceFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const BalanceField& f = fields[i];
        // The views declare the record's fields in its order; fall back to a lookup by name.
        int col = int(i);
        if (col >= view.fieldCount() || !equalsIgnoringAsciiCase(view.fieldDef(col).name, f.name))
            col = view.fieldIndex(f.name);
        // Skipped only after the column is resolved, so a missing field is reported for an empty
        // view too, while its values keep their defaults.
        if (!v.present) continue;
        switch (f.type) {
        case TFieldType::Float:
        case TFieldType::Integer:
            v.numbers[i] = view.floatAt(rowId, col);
            break;
        case TFieldType::String:
            if (int(i) == positions().cd)
                v.cd = view.stringAt(rowId, col);
            else if (int(i) == positions().data)
                v.data = view.stringAt(rowId, col);
            break;
        case TFieldType::Time:
            if (!view.isNullAt(rowId, col)) v.hora = view.timeAt(rowId, col);
            break;
        default:
            break;
        }
    }
    return v;
}

std::string figureText(double value, const RegionalSettings& rs) {
    return formatPattern(kFigurePattern, value, rs);
}

Rgb figureColour(const PanelRow& row, std::string_view text) {
    if (row.tag != kTagFigure) return row.colour;
    // Judged on the text, not the value: -0.001 is shown as a zero without a sign and so stays
    // black.
    return text.find('-') != std::string_view::npos ? kRed : kBlack;
}

PanelFigures computePanelFigures(const BalanceValues& calculation, const BalanceValues& comparison,
                                 bool comparing, const RegionalSettings& rs) {
    const Positions& pos = positions();
    const auto rows = panelRows();
    PanelFigures out;
    out.comparing = comparing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t f = std::size_t(pos.figure[i]);
        double value = calculation.numbers[f];
        // Subtracted before formatting, so only the difference is rounded: 100 against 150 gives
        // -50, which shows a minus sign and turns a tag-10 figure red.
        if (comparing) value -= comparison.numbers[f];
        std::string text = figureText(value, rs);
        const Rgb colour = figureColour(rows[i], text);
        out.figures[i] = LabelText{rows[i].label, std::move(text), colour};
    }
    for (std::size_t p = 0; p < out.percentages.size(); ++p) {
        const PanelRow& row = rows[std::size_t(pos.percentageRow[p])];
        out.percentages[p] = LabelText{
            row.percentLabel,
            comparing ? std::string() : figureText(calculation.numbers[std::size_t(pos.percentage[p])], rs),
            kPercentPurple};
    }
    // Taken from the calculation record alone; a null time leaves just the date text and the space
    // after it.
    out.stamp = "Calculado em: " + calculation.data + " " +
                (calculation.hora ? formatLongTime(*calculation.hora, rs) : std::string());
    return out;
}

} // namespace sorvane
