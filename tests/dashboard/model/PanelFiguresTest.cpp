// The panel's texts and colours worked out from the two current records, without a window.
#include <gtest/gtest.h>

#include <chrono>

#include "dashboard/model/PanelFigures.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {
namespace {

// Feeds hand-built BalanceValues to computePanelFigures and reads the resulting texts and colours
// back by label. valuesWith fills in the named fields and figureOf finds a figure's row, so the
// cases do not depend on the order of either. The last two tests start from a TMemTable instead
// and go through currentBalanceValues. Regional settings are passed in as an argument, so no test
// has to install any.
const RegionalSettings kBrazil = RegionalSettings::brazilian();

// Fields not named keep their default, which the tests expect to read as zero. The record is
// marked present by hand, as no table stands behind it.
BalanceValues valuesWith(std::initializer_list<std::pair<const char*, double>> figures) {
    BalanceValues v;
    v.present = true;
    for (const auto& [name, value] : figures)
        v.numbers[std::size_t(balanceFieldIndex(name))] = value;
    return v;
}

// The reference points into the figures passed in, so they must outlive it; do not call this on a
// temporary whose result is kept.
const LabelText& figureOf(const PanelFigures& f, std::string_view label) {
    return f.figures[std::size_t(panelRowOfLabel(label))];
}

TEST(PanelFigures, FigureTextUsesTheGroupedTwoDecimalPattern) {
    // Rounding comes before the sign and the grouping: -0.004 becomes 0,00 without a minus, and
    // 999.999 carries over into 1.000,00.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234567.891, "1.234.567,89"},
        {-0.5, "-0,50"},
        {0, "0,00"},
        {-0.004, "0,00"},
        {0.005, "0,01"},
        {-1234.5, "-1.234,50"},
        {999.999, "1.000,00"},
        {12, "12,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(figureText(c.value, kBrazil), c.text) << c.value;
    // Only the two separators change, which shows that the pattern takes them from the settings.
    RegionalSettings us = kBrazil;
    us.decimalSeparator = ".";
    us.thousandSeparator = ",";
    EXPECT_EQ(figureText(1234567.891, us), "1,234,567.89");
}

TEST(PanelFigures, ColoursFollowTheSignExceptForTotals) {
    const BalanceValues calc = valuesWith({
        {"estoqueEntradas", -10.5},   // tag 10, negative: red
        {"estoqueAjustes", 0.0},      // zero: black
        {"estoqueDevolucoes", 7.25},  // positive: black
        {"estoqueVendas", -0.001},    // rounds to zero: no sign, black
        {"estoqueTotal", -99.0},      // tag 5 total: keeps its blue
        {"inadimplenciaTotal", -1.0}, // tag 5, light blue
        {"saldoTotalGeral", 5.0},     // tag 10 with a blue design: black
        {"saldoTotal", 3.0},          // tag 5
    });
    const PanelFigures f = computePanelFigures(calc, {}, false, kBrazil);
    // Label24 shows none of the fields filled above, so it reads as zero and still keeps its light
    // blue.
    const struct {
        const char* label;
        const char* text;
        Rgb colour;
    } cases[] = {
        {"Label3", "-10,50", kRed},   {"Label5", "0,00", kBlack},        {"Label7", "7,25", kBlack},
        {"Label6", "0,00", kBlack},   {"Label21", "-99,00", kTotalBlue}, {"Label26", "-1,00", kLightBlue},
        {"Label138", "5,00", kBlack}, {"Label149", "3,00", kTotalBlue},  {"Label24", "0,00", kLightBlue},
    };
    for (const auto& c : cases) {
        const LabelText& t = figureOf(f, c.label);
        // Confirms that the figures stand in the order of the panel rows, which figureOf relies on
        // for its lookup.
        EXPECT_EQ(t.label, c.label);
        EXPECT_EQ(t.text, c.text) << c.label;
        EXPECT_EQ(t.colour, c.colour) << c.label;
    }
}

TEST(PanelFigures, SimpleModeShowsFieldsAndPercentages) {
    // The first two fields each appear under two labels, so one value must reach both places.
    BalanceValues calc = valuesWith({{"saldoMercadoriaAvariada", 321.5},
                                     {"faturamento40", 1000},
                                     {"perFaturamentoBike", 12.345},
                                     {"perSaldoLucro", -3.5},
                                     {"faturamentoBike", 5}});
    calc.data = "18/09/2019";
    calc.hora = std::chrono::hours(14) + std::chrono::minutes(5) + std::chrono::seconds(9);
    // Filled with values that would show if they were used: subtracting would turn Label100 into
    // -95,00.
    BalanceValues other = valuesWith({{"faturamentoBike", 100}, {"perFaturamentoBike", 50}});
    const PanelFigures f = computePanelFigures(calc, other, false, kBrazil);
    EXPECT_EQ(figureOf(f, "Label14").text, "321,50");
    EXPECT_EQ(figureOf(f, "Label124").text, "321,50");
    EXPECT_EQ(figureOf(f, "Label107").text, "1.000,00");
    EXPECT_EQ(figureOf(f, "Label110").text, "1.000,00");
    EXPECT_EQ(figureOf(f, "Label100").text, "5,00"); // the comparison record is not read
    EXPECT_EQ(f.percentages[0].label, "lf1");
    EXPECT_EQ(f.percentages[0].text, "12,35"); // no percent sign, no brackets
    EXPECT_EQ(f.percentages[20].label, "sa9");
    EXPECT_EQ(f.percentages[20].text, "-3,50");
    // Percentages keep their own colour even when negative, unlike the figures.
    EXPECT_EQ(f.percentages[20].colour, kPercentPurple);
    // No value was given for this one, and a percentage without a value still reads as zero in
    // this mode.
    EXPECT_EQ(f.percentages[5].text, "0,00");
    EXPECT_EQ(f.stamp, "Calculado em: 18/09/2019 14:05:09");
}

TEST(PanelFigures, ComparisonModeShowsDifferencesAndNoPercentages) {
    BalanceValues calc =
        valuesWith({{"estoqueEntradas", 100}, {"caixaTotal", 10}, {"perFaturamentoBike", 12}});
    calc.data = "18/09/2019";
    const BalanceValues before =
        valuesWith({{"estoqueEntradas", 40.25}, {"caixaTotal", 30}, {"estoqueAjustes", 2}});
    const PanelFigures f = computePanelFigures(calc, before, true, kBrazil);
    // 100 - 40.25 = 59.75, the calculation date minus the comparison date.
    EXPECT_EQ(figureOf(f, "Label3").text, "59,75");
    EXPECT_EQ(figureOf(f, "Label3").colour, kBlack);
    // 10 - 30 = -20, yet the label is a total and stays blue.
    EXPECT_EQ(figureOf(f, "Label83").text, "-20,00");
    EXPECT_EQ(figureOf(f, "Label83").colour, kTotalBlue);
    // Only the earlier record has this field, so it counts as 0 - 2 = -2. The red follows the sign
    // of the difference, not of either record.
    EXPECT_EQ(figureOf(f, "Label5").text, "-2,00");
    EXPECT_EQ(figureOf(f, "Label5").colour, kRed);
    // Blank even though the calculation record carries a percentage of 12.
    for (const LabelText& p : f.percentages)
        EXPECT_EQ(p.text, "") << p.label;
    EXPECT_EQ(f.stamp, "Calculado em: 18/09/2019 "); // the calculation date's record, no time
}

TEST(PanelFigures, EmptyViewsReadAsZeros) {
    // The fields are declared but no record is added, so there is no current record to read.
    TMemTable empty(balanceFieldDefs());
    const BalanceValues none = currentBalanceValues(empty);
    EXPECT_FALSE(none.present);
    for (bool comparing : {false, true}) {
        const PanelFigures f = computePanelFigures(none, none, comparing, kBrazil);
        for (const LabelText& t : f.figures)
            EXPECT_EQ(t.text, "0,00") << t.label;
        for (const LabelText& p : f.percentages)
            EXPECT_EQ(p.text, comparing ? "" : "0,00") << p.label;
        // The two spaces stay because the date and the time between and after them are empty.
        EXPECT_EQ(f.stamp, "Calculado em:  ");
    }
}

TEST(PanelFigures, CurrentRecordIsReadByFieldName) {
    // A table declaring the fields in another order still gives each value to its field.
    auto defs = balanceFieldDefs();
    std::reverse(defs.begin(), defs.end());
    TMemTable table(defs);
    // The values are set between append and post, and the record is read after post.
    table.append();
    table.fieldByName("estoqueEntradas").setAsFloat(12.5);
    table.fieldByName("cd").setAsString("CORVELO");
    table.fieldByName("data").setAsString("01/02/2020");
    table.fieldByName("hora").setAsTime(std::chrono::hours(8));
    table.post();
    const BalanceValues v = currentBalanceValues(table);
    EXPECT_TRUE(v.present);
    EXPECT_DOUBLE_EQ(v.number("estoqueEntradas"), 12.5);
    EXPECT_EQ(v.cd, "CORVELO");
    EXPECT_EQ(v.data, "01/02/2020");
    ASSERT_TRUE(v.hora.has_value());
    EXPECT_EQ(*v.hora, std::chrono::hours(8));
    // A misspelt name throws instead of passing for a zero figure.
    EXPECT_THROW(v.number("naoExiste"), EFieldNotFound);

    // This table is empty too, but it lacks the fields themselves, and that is an error where a
    // mere lack of records is not.
    TMemTable missing({TFieldDef("id", TFieldType::Integer)});
    EXPECT_THROW(currentBalanceValues(missing), EFieldNotFound);
}

} // namespace
} // namespace sorvane
