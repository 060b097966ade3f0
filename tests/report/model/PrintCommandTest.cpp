// The print command's filling: heading, stamps, export file name, and the figure objects.
#include <gtest/gtest.h>

#include <sstream>

#include "report/model/PrintCommand.h"
#include "tests/report/ReportFixtures.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;
using namespace std::chrono;

namespace {

// Feeds inputs to prepareReport and looks up objects by name in the Report it returns, so finished
// texts and colours are checked and nothing is drawn. basicInput gives a starting input with no
// figures, printed at 14:05:09 on the calculation date, which a test then alters; setLabels
// replaces its figures with a list made from dashboard labels. The golden test takes its inputs
// from saved dashboards instead and compares the output of fillingTable with stored tables.
PrintInput basicInput(Date calc, bool comparative, Date comparison = {}) {
    PrintInput in;
    in.settings = RegionalSettings::brazilian();
    in.storeCode = "CORVELO";
    in.calculationDate = calc;
    in.comparisonDate = comparison;
    in.comparative = comparative;
    in.printedAt = combine(calc, hours(14) + minutes(5) + seconds(9));
    return in;
}

// Name, text and colour of every figure object, one per line.
std::string fillingTable(const Report& r) {
    std::ostringstream s;
    for (const FigureSource& f : figureSources()) {
        const ReportObject& o = *r.findObject(f.object);
        s << o.name << '\t' << f.label << '\t' << o.text << '\t' << o.colour.name() << '\n';
    }
    // These six objects have no source label, so a dash fills that column and the rows keep four
    // fields. Their order is part of the golden files.
    for (const char* name : {"Memo47", "Memo48", "Memo184", "Memo185", "Memo187", "Memo182"}) {
        const ReportObject& o = *r.findObject(name);
        s << o.name << "\t-\t" << o.text << '\t' << o.colour.name() << '\n';
    }
    s << "exportFileName\t-\t" << r.exportFileName << "\t-\n";
    return s.str();
}

// The fill's input from labels by name, as the dashboard hands them over.
void setLabels(PrintInput& in, const std::map<std::string, LabelFigure>& labels) {
    in.figures = figuresFromLabels(labels);
}

} // namespace

TEST(PrintCommand, MonthNames) {
    const std::pair<int, const char*> cases[] = {{1, "Janeiro"},  {2, "Fevereiro"}, {3, "Março"},
                                                 {9, "Setembro"}, {12, "Dezembro"}, {0, ""},
                                                 {13, ""},        {-1, ""}};
    for (const auto& [m, name] : cases)
        EXPECT_EQ(MonthName(m), name) << m;
}

// One heading with the input that yields it. The plain cases leave comparison as a default date,
// since their period starts in the month of the calculation date.
struct HeadingCase {
    Date calc;
    bool comparative;
    Date comparison;
    const char* period;
    const char* title;
    const char* fileName;
};

TEST(PrintCommand, HeadingAndFileNameOfBothVariants) {
    // The plain period starts at day 01 with an unpadded month and ends in the short date format,
    // so 5 January 2019 gives 01/1/2019 up to 05/01/2019. The comparative one starts at the
    // comparison date, in the short format too. File names use day and month without leading
    // zeros: 5-1-2019.
    const HeadingCase cases[] = {
        {2019y / 9 / 19,
         false,
         {},
         "DE 01/9/2019 ATÉ 19/09/2019",
         "Setembro/2019",
         "Balancete - CORVELO 19-9-2019"},
        {2019y / 1 / 5,
         false,
         {},
         "DE 01/1/2019 ATÉ 05/01/2019",
         "Janeiro/2019",
         "Balancete - CORVELO 5-1-2019"},
        {2020y / 12 / 31,
         false,
         {},
         "DE 01/12/2020 ATÉ 31/12/2020",
         "Dezembro/2020",
         "Balancete - CORVELO 31-12-2020"},
        {2019y / 9 / 19, true, 2019y / 8 / 31, "DE 31/08/2019 ATÉ 19/09/2019", "COMPARATIVO",
         "Balancete Comparativo - CORVELO 19-9-2019"},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(c.period);
        const Report r = prepareReport(basicInput(c.calc, c.comparative, c.comparison));
        // The template holds this title in mixed case; the filled report has it in capitals.
        EXPECT_EQ(r.findObject("Memo47")->text, "BALANCETE EMPRESARIAL");
        EXPECT_EQ(r.findObject("Memo48")->text, "CORVELO");
        EXPECT_EQ(r.findObject("Memo184")->text, c.period);
        EXPECT_EQ(r.findObject("Memo185")->text, c.title);
        EXPECT_EQ(r.exportFileName, c.fileName);
    }
}

TEST(PrintCommand, FileNameReplacesCharactersNotAllowedInFileNames) {
    // Replacement is one underscore per character, while dots and accented letters stay. Control
    // characters count as well: tab, newline, DEL and U+0085, which is two bytes in UTF-8 yet
    // yields one underscore. An empty code leaves both spaces around it. The literal after \x7f is
    // split because a following B would be read as another hex digit.
    const std::pair<const char*, const char*> cases[] = {
        {"A/B", "Balancete - A_B 19-9-2019"},
        {"..\\x:y*z?\"<>|", "Balancete - .._x_y_z_____ 19-9-2019"},
        {"LOJA\tUM\n", "Balancete - LOJA_UM_ 19-9-2019"},
        {"A\x7f"
         "B\u0085C",
         "Balancete - A_B_C 19-9-2019"},
        {"", "Balancete -  19-9-2019"},
        {"CORVÉLO", "Balancete - CORVÉLO 19-9-2019"},
    };
    for (const auto& [code, name] : cases) {
        PrintInput in = basicInput(2019y / 9 / 19, false);
        in.storeCode = code;
        const Report r = prepareReport(in);
        EXPECT_EQ(r.exportFileName, name) << code;
        // The heading shows the code as it is.
        EXPECT_EQ(r.findObject("Memo48")->text, code);
    }
}

TEST(PrintCommand, StampsFollowTheRegionalSettings) {
    PrintInput in = basicInput(2019y / 9 / 19, false);
    // The calculation stamp arrives as finished text and is copied, unlike the print stamp, which
    // is formatted from printedAt.
    in.calculationStamp = "Calculado em: 19/09/2019 08:15:00";
    in.printedAt = combine(2019y / 9 / 20, hours(7) + minutes(3) + seconds(1));
    Report r = prepareReport(in);
    EXPECT_EQ(r.findObject("Memo182")->text, "Impresso em: 20/09/2019 07:03:01");
    EXPECT_EQ(r.findObject("Memo187")->text, "Calculado em: 19/09/2019 08:15:00");
    EXPECT_EQ(r.findObject("Memo187")->colour, kBlack);

    RegionalSettings us;
    us.shortDateFormat = "M/d/yyyy";
    us.longTimeFormat = "h:mm:ss";
    us.decimalSeparator = ".";
    us.thousandSeparator = ",";
    in.settings = us;
    r = prepareReport(in);
    EXPECT_EQ(r.findObject("Memo182")->text, "Impresso em: 9/20/2019 7:03:01");
    // Just the end of the period follows the short date format; the start keeps its day/month/year
    // form with 01 and an unpadded month.
    EXPECT_EQ(r.findObject("Memo184")->text, "DE 01/9/2019 ATÉ 9/19/2019");
}

TEST(PrintCommand, FiguresCopyTextAndColourExceptTheFixedOnes) {
    PrintInput in = basicInput(2019y / 9 / 19, false);
    // A marker colour: an object that shows it took its colour from the label, and one without it
    // kept the design's.
    const Colour odd(12, 34, 56);
    std::map<std::string, LabelFigure> labels;
    for (const FigureSource& f : figureSources())
        labels[f.label] = {std::string("t:") + f.label, odd};
    setLabels(in, labels);
    const Report tplReport = Report::balanceTemplate();
    const Report r = prepareReport(in);
    int kept = 0;
    for (const FigureSource& f : figureSources()) {
        SCOPED_TRACE(f.object);
        const ReportObject& o = *r.findObject(f.object);
        EXPECT_EQ(o.text, std::string("t:") + f.label);
        const Colour design = tplReport.findObject(f.object)->colour;
        EXPECT_EQ(o.colour, f.keepDesignColour ? design : odd);
        kept += f.keepDesignColour;
    }
    // 31 figures keep the design colour. The list below samples them by name, so a flag moved to a
    // different object can be noticed although the total still fits.
    EXPECT_EQ(kept, 4 + 15 + 12);
    const char* fixed[] = {"Memo222", "Memo223", "Memo226", "Memo227", "F1", "F9", "F15", "PF1", "PF12"};
    for (const char* name : fixed)
        EXPECT_NE(r.findObject(name)->colour, odd) << name;
    EXPECT_EQ(r.findObject("PF3")->colour, Colour(128, 0, 128));
    EXPECT_EQ(r.findObject("PS3")->colour, odd);
    // Captions keep their design.
    EXPECT_EQ(r.findObject("Memo7")->text, "Entradas");
    EXPECT_EQ(r.findObject("Memo186")->text, "");
}

TEST(PrintCommand, EmptyZeroAndPlaceholderTextsAreCopiedAsTheyStand) {
    PrintInput in = basicInput(2019y / 9 / 19, false);
    // The fill does not interpret texts: a leftover label name, a bracketed percentage, a zero and
    // an empty text reach the report unchanged.
    std::map<std::string, LabelFigure> labels;
    labels["Label3"] = {"Label3", kBlack}; // a panel never filled
    labels["lf1"] = {"(50%)", Colour(128, 0, 128)};
    labels["Label5"] = {"0,00", kBlack};
    labels["sa1"] = {"", Colour(128, 0, 128)};
    setLabels(in, labels);
    const Report r = prepareReport(in);
    EXPECT_EQ(r.findObject("Memo27")->text, "Label3");
    EXPECT_EQ(r.findObject("PF1")->text, "(50%)");
    EXPECT_EQ(r.findObject("Memo28")->text, "0,00");
    EXPECT_EQ(r.findObject("PS1")->text, "");
    // A label the dashboard did not hand over prints an empty cell, not the design "0,00".
    EXPECT_EQ(r.findObject("S23")->text, "");
}

TEST(PrintCommand, EachPrintStartsFromTheTemplate) {
    PrintInput first = basicInput(2019y / 9 / 19, true, 2019y / 9 / 1);
    setLabels(first, {{"Label3", {"-1,00", Colour(255, 0, 0)}}});
    first.storeCode = "NARDELI";
    const Report a = prepareReport(first);
    // Stops here if the first print did not change the object, since the checks on the second
    // print would then prove nothing.
    ASSERT_EQ(a.findObject("Memo27")->colour, Colour(255, 0, 0));
    const Report b = prepareReport(basicInput(2019y / 9 / 19, false));
    EXPECT_EQ(b.findObject("Memo27")->text, "");
    EXPECT_EQ(b.findObject("Memo27")->colour, kBlack);
    EXPECT_EQ(b.findObject("Memo48")->text, "CORVELO");
    EXPECT_EQ(b.findObject("Memo185")->text, "Setembro/2019");
    EXPECT_EQ(b.pageCount(), 1);
}

// The fill's input as the dashboard's panel rows hand it over: a plain list of objects.
TEST(PrintCommand, AFigureListFillsItsObjectsAndEmptiesTheOthers) {
    const Report design = Report::balanceTemplate();
    PrintInput in = basicInput(2019y / 9 / 19, false);
    in.figures = {
        {"Memo28", "-1,00", Colour(255, 0, 0), false},
        {"memo222", "5,00", Colour(255, 0, 0), true}, // case does not matter; keeps the design colour
        {"PS1", "12,5", Colour(), false},             // no colour given: the design colour
    };
    const Report r = prepareReport(in);
    EXPECT_EQ(r.findObject("Memo28")->text, "-1,00");
    EXPECT_EQ(r.findObject("Memo28")->colour, Colour(255, 0, 0));
    EXPECT_EQ(r.findObject("Memo222")->text, "5,00");
    EXPECT_EQ(r.findObject("Memo222")->colour, design.findObject("Memo222")->colour);
    EXPECT_EQ(r.findObject("PS1")->text, "12,5");
    EXPECT_EQ(r.findObject("PS1")->colour, design.findObject("PS1")->colour);
    // The count is limited to figure cells, as blank cells and stamps may be empty for other
    // reasons. Of 166 figures three are listed, so 163 must be empty.
    int emptied = 0;
    for (const ReportObject& o : r.objects)
        if (o.role == CellRole::Value || o.role == CellRole::Percent) emptied += o.text.empty();
    EXPECT_EQ(emptied, 166 - 3) << "figures not listed print empty, not the design's 0,00";
    EXPECT_EQ(r.findObject("Memo7")->text, "Entradas") << "captions are no figures";

    // A name with no object must stop the print with an error that names it, not be skipped.
    // Reaching the failure line means nothing was thrown.
    in.figures = {{"Memo999", "1,00", kBlack, false}};
    try {
        prepareReport(in);
        ADD_FAILURE() << "an unknown object was accepted";
    } catch (const ReportError& e) {
        EXPECT_STREQ(e.what(), "O objeto \"Memo999\" não existe no relatório.");
    }
}

// The whole filling of the two fixture dashboards, object by object, against golden tables.
TEST(PrintCommand, FillingMatchesGoldenTables) {
    for (const char* name : {"dashboard_simple", "dashboard_comparative"}) {
        SCOPED_TRACE(name);
        const Report r = prepareReport(loadDashboardFixture(name));
        const std::string table = fillingTable(r);
        // Cuts the ten characters of dashboard_ from the name, so dashboard_simple is compared
        // with filling_simple.tsv.
        const std::string golden = goldenPath("filling_" + std::string(name).substr(10) + ".tsv");
        // In update mode the table becomes the new golden file and nothing is compared, so such a
        // run proves nothing about the filling.
        if (updatingGolden()) {
            writeBytes(golden, table);
            continue;
        }
        EXPECT_EQ(table, readBytes(golden));
    }
}
