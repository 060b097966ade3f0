// The five exports, printing to a PDF printer, and our prepared-report file: each written,
// reopened with the format's own tools or parsers, and checked; failures leave no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <csignal>
#include <map>
#include <sys/resource.h>

#include "ReportTestSupport.h"
#include "report/model/GridLayout.h"
#include "report/model/PageSetup.h"
#include "report/model/SheetLayout.h"
#include "report/model/XlsxWriter.h"
#include "report/qt/Exports.h"
#include "report/qt/QtTypes.h"
#include "report/qt/WorkbookCheck.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

namespace {

// Holds both kinds of quote, an ampersand, angle brackets and accented letters. The tests compare
// it after parsing, so an escape that is missing or applied twice shows up as different text.
const QString kTricky = QStringLiteral("A&B <C> \"D\" 'E' ação");

// Every call loads the fixture afresh, so a test may change its report without affecting another.
// The label change has to precede figuresFromLabels for the placeholder to reach the page.
Report sampleReport() {
    std::map<std::string, LabelFigure> labels;
    PrintInput in = loadDashboardFixture(QStringLiteral("dashboard_simple"), &labels);
    in.storeCode = toUtf8(kTricky);
    labels["Label3"] = {"Label3", kBlack}; // a placeholder, not a number
    in.figures = figuresFromLabels(labels);
    return prepareReport(in);
}

// With -p the tool writes only the member's bytes to standard output, so they can go straight to a
// parser. A non-zero exit code is recorded as a failure, but whatever was output is still
// returned.
QByteArray unzip(const QString& zip, const QString& member) {
    int code = 0;
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    p.waitForFinished(30000);
    code = p.exitCode();
    EXPECT_EQ(code, 0) << member.toStdString();
    return p.readAllStandardOutput();
}

// Keeps the attributes as written. An absent type stays empty, which in a sheet means a number;
// the style is an index into cellXfs, and the value of a string cell is an index into the shared
// strings.
struct XlsxCell {
    QString type, style, value;
};

// Reads the sheet in one pass. The reference of the last c element is remembered so that the v
// element inside it finds its cell, and a cell without a v keeps an empty value. Merged ranges are
// appended to the caller's list, which must not be null.
std::map<QString, XlsxCell> xlsxCells(const QByteArray& sheet, QStringList* merges) {
    std::map<QString, XlsxCell> cells;
    QXmlStreamReader xml(sheet);
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value("r").toString();
            cells[ref] = {xml.attributes().value("t").toString(), xml.attributes().value("s").toString(), {}};
        } else if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            cells[ref].value = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("mergeCell")) {
            *merges << xml.attributes().value("ref").toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return cells;
}

// Positions in the list match the shared string numbers only while each string has a single t
// element; a string split into several runs would shift those after it.
QStringList sharedStrings(const QByteArray& bytes) {
    QStringList out;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t")) out << xml.readElementText();
    }
    return out;
}

// numFmtId of each cellXfs entry, and the codes of custom formats.
std::vector<QString> cellFormats(const QByteArray& styles) {
    // Format 4 is built in and needs no numFmt entry, so it is entered here. A writer may then use
    // the built-in number or a custom one, and the tests see the same code.
    std::map<QString, QString> custom{{"4", "#,##0.00"}};
    std::vector<QString> xfs;
    QXmlStreamReader xml(styles);
    // An xf element can also appear in cellStyleXfs, so entries count only between the start and
    // end of cellXfs. That keeps positions in the result equal to the style numbers used by cells.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
            custom[xml.attributes().value("numFmtId").toString()] =
                xml.attributes().value("formatCode").toString();
        if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = true;
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
        if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            const QString id = xml.attributes().value("numFmtId").toString();
            // An id with no known code is passed on as the bare number, which cannot be mistaken
            // for the figure pattern.
            xfs.push_back(custom.count(id) ? custom[id] : id);
        }
    }
    return xfs;
}

// The sheet reference of an object's cell, empty when it has none.
QString cellRefOf(const GridLayout& grid, const std::string& object) {
    for (const GridCell& c : grid.cells)
        if (c.object->name == object) return toQString(cellReference(c.row, c.column));
    return QString();
}

} // namespace

TEST(Exports, PdfHasOneA4LandscapePageSelectableTextAndEmbeddedFonts) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
    exportPdf(sampleReport(), pdf);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), "1");
    // A4 landscape in points: 297 / 25.4 * 72 is about 842 and 210 / 25.4 * 72 about 595. Only the
    // start is compared because the tool may add more after the size.
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page size")).startsWith("842 x 595"))
        << pdfInfo(pdf, "Page size").toStdString();
    const QString text = pdfText(pdf);
    for (const char* s : {"BALANCETE EMPRESARIAL", "Setembro/2019", "1.234.567,89", "-395,95",
                          "Inadimplência", "Movimento - Caixa/Banco"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(text.contains(kTricky)) << text.toStdString();
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    // Drops the two heading lines that pdffonts prints above its table.
    const QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_GE(rows.size(), 2) << fonts.toStdString();
    for (const QString& row : rows) {
        const QStringList cols = row.split(' ', Qt::SkipEmptyParts);
        // name type [encoding] emb sub uni object ID
        ASSERT_GE(cols.size(), 7);
        // Counted from the end because a font type may itself contain spaces. The last five
        // columns are emb, sub, uni and the two numbers of the object ID.
        EXPECT_EQ(cols[cols.size() - 5], "yes") << "not embedded: " << row.toStdString();
    }
    // Either narrow font will do, since the one embedded depends on what the machine has
    // installed.
    EXPECT_TRUE(fonts.contains("LiberationSansNarrow") || fonts.contains("ArialNarrow"))
        << fonts.toStdString();
}

TEST(Exports, JpegIsThePageAtItsSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.jpg"));
    exportJpeg(sampleReport(), path);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage img = reader.read();
    ASSERT_FALSE(img.isNull());
    // A4 landscape at 150 dots per inch: 297 / 25.4 * 150 rounds to 1754 and 210 / 25.4 * 150 to
    // 1240.
    EXPECT_EQ(img.size(), QSize(1754, 1240));
    // The image stores whole dots per metre, so converting back to inches is slightly off and
    // needs the tolerance.
    EXPECT_NEAR(img.dotsPerMeterX() * 0.0254, kJpegDpi, 1.0);
    // The grey heading of "Estoque" is there (row 0 at 19.4 mm below the 10 mm margin).
    const int x = int((10 + 20) / 25.4 * kJpegDpi), y = int((10 + 19.4 + 2) / 25.4 * kJpegDpi);
    // The heading's background is #808080, which is grey 128. The wide tolerance allows for JPEG
    // loss around the sampled pixel.
    EXPECT_NEAR(qGray(img.pixel(x, y)), 128, 40);
}

// The two XLSX writers: libxlsxwriter's (the Linux export) and the project's own (the
// Windows export, portable); both must give the same workbook content.
struct XlsxWriterCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing. They bring
    // both writers to one signature, converting the path to UTF-8 for the project's own.
    void (*write)(const Report&, const QString&, const RegionalSettings&);
};

// Tests declared with TEST_P on this class run once for each writer, which GetParam() supplies.
class XlsxWriters : public ::testing::TestWithParam<XlsxWriterCase> {};

// GoogleTest finds this by argument-dependent lookup and names the writer in its messages; without
// it the parameter would be printed as raw bytes.
void PrintTo(const XlsxWriterCase& c, std::ostream* os) {
    *os << c.name;
}

// The last lambda turns the writer's name into the test's suffix, so the names must be unique and
// contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Exports, XlsxWriters,
    ::testing::Values(
        XlsxWriterCase{"libxlsxwriter", [](const Report& r, const QString& path,
                                           const RegionalSettings& s) { exportXlsx(r, path, s); }},
        XlsxWriterCase{"own", [](const Report& r, const QString& path,
                                 const RegionalSettings& s) { writeXlsx(r, toUtf8(path), s); }}),
    [](const ::testing::TestParamInfo<XlsxWriterCase>& writer) { return std::string(writer.param.name); });

TEST_P(XlsxWriters, XlsxCellsHoldNumbersWithTheFigureFormatAndTheLayout) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.xlsx"));
    const Report report = sampleReport();
    GetParam().write(report, path, RegionalSettings::brazilian());
    EXPECT_TRUE(completeWorkbook(readFile(path)));
    int unzipTest = 0;
    // Here unzip tests every member's checksum without extracting anything; its exit code is kept
    // separately so that it can be checked.
    run(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}, &unzipTest);
    EXPECT_EQ(unzipTest, 0);
    QStringList merges;
    const auto cells = xlsxCells(unzip(path, "xl/worksheets/sheet1.xml"), &merges);
    const QStringList strings = sharedStrings(unzip(path, "xl/sharedStrings.xml"));
    const std::vector<QString> formats = cellFormats(unzip(path, "xl/styles.xml"));

    const GridLayout grid = layoutGrid(report);
    const auto refOf = [&](const char* name) { return cellRefOf(grid, name); };
    struct Expect {
        const char* object;
        bool number;
        // Null means two things: for a number the value is not compared, and for a string the cell
        // must hold kTricky.
        const char* value;
    };
    const Expect cases[] = {
        {"Memo28", true, "1234567.89"}, {"Memo30", true, "-395.95"},
        {"Memo27", false, "Label3"},    {"Memo6", false, "Estoque"},
        {"Memo48", false, nullptr},     {"PF1", true, nullptr},
        {"Memo7", false, "Entradas"},   {"Memo182", false, "Impresso em: 19/09/2019 14:05:09"},
    };
    for (const Expect& e : cases) {
        const QString ref = refOf(e.object);
        SCOPED_TRACE(std::string(e.object) + " at " + ref.toStdString());
        // Stops before at() would throw, and also catches an object without a cell, whose
        // reference is empty.
        ASSERT_TRUE(cells.count(ref));
        const XlsxCell& c = cells.at(ref);
        const int style = c.style.toInt();
        ASSERT_LT(std::size_t(style), formats.size());
        if (e.number) {
            // A number cell may leave out its type or write it as "n", and either form is
            // accepted.
            EXPECT_TRUE(c.type.isEmpty() || c.type == "n") << c.type.toStdString();
            if (e.value) {
                EXPECT_DOUBLE_EQ(c.value.toDouble(), QString::fromLatin1(e.value).toDouble());
            }
            EXPECT_EQ(formats[style], "#,##0.00");
        } else {
            EXPECT_EQ(c.type, "s");
            // The cell holds an index, not the text. An index outside the list gives an empty
            // string here, so the comparison fails without a crash.
            const QString text = strings.value(c.value.toInt());
            EXPECT_EQ(text, e.value ? QString::fromUtf8(e.value) : kTricky);
            EXPECT_NE(formats[style], "#,##0.00");
        }
    }
    // Section headings span their caption and value columns.
    EXPECT_TRUE(std::any_of(merges.begin(), merges.end(), [&](const QString& m) {
        // The colon ends the reference, so a heading at B5 does not match a range that starts at
        // B50.
        return m.startsWith(refOf("Memo6") + ":");
    })) << merges.join(' ').toStdString();
    // Every figure of the page is a number cell.
    int numbers = 0;
    // Empty formatted cells also have no type, so only those with a value count as numbers.
    for (const auto& [ref, c] : cells)
        numbers += (c.type.isEmpty() || c.type == "n") && !c.value.isEmpty();
    EXPECT_EQ(numbers, 166 - 1) << "every figure but the placeholder";
}

// Figures whose doubles print with noise at sixteen or seventeen digits: each cell's value
// reads as exactly the cents its text shows, and the sheet is named after the report.
TEST_P(XlsxWriters, FiguresAreTheCentsTheirTextsShowOnTheBalanceteSheet) {
    // For example, 0.07 printed to seventeen digits is 0.070000000000000007, so a writer that
    // prints full precision fails the checks below.
    const std::pair<const char*, const char*> awkward[] = {
        // label, text as the dashboard shows it
        {"Label3", "89.497,10"},
        {"Label5", "524.553,94"},
        {"Label7", "0,07"},
        {"Label6", "-1.234.567,89"},
        {"Label11", "0,29"},
        {"Label10", "1.000.000,01"},
        {"Label9", "-0,10"},
        {"Label8", "4.503.599,63"},
        {"Label15", "999.999.999,99"},
        {"lf1", "33,33"},
        {"Label114", "-89.497,10"},
        {"Label116", "1,15"},
    };
    std::map<std::string, LabelFigure> labels;
    PrintInput in = loadDashboardFixture(QStringLiteral("dashboard_simple"), &labels);
    for (const auto& [label, text] : awkward)
        labels[label].text = text;
    in.figures = figuresFromLabels(labels);
    const Report report = prepareReport(in);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.xlsx"));
    GetParam().write(report, path, RegionalSettings::brazilian());
    EXPECT_TRUE(completeWorkbook(readFile(path)));
    QStringList merges;
    const auto cells = xlsxCells(unzip(path, "xl/worksheets/sheet1.xml"), &merges);
    const GridLayout grid = layoutGrid(report);
    // Every figure of the page, the awkward ones included: the value is a plain decimal with
    // at most two places whose cents are those of the text.
    const QRegularExpression plainDecimal(QStringLiteral("^-?[0-9]+(\\.[0-9]{1,2})?$"));
    int checked = 0;
    for (const FigureFill& f : in.figures) {
        const ReportObject& o = *report.findObject(f.object);
        SCOPED_TRACE(f.object + " \"" + o.text + "\"");
        // Without its separators the text is a count of cents, sign included: "-1.234.567,89"
        // becomes -123456789. This relies on every figure showing two decimals.
        QString digits = toQString(o.text).remove('.').remove(',');
        // A figure with blank text has no amount to compare.
        if (digits.isEmpty()) continue;
        const QString ref = cellRefOf(grid, o.name);
        ASSERT_TRUE(cells.count(ref)) << ref.toStdString();
        const QString value = cells.at(ref).value;
        ASSERT_TRUE(plainDecimal.match(value).hasMatch()) << "written as " << value.toStdString();
        const qsizetype point = value.indexOf('.');
        const QString places = point < 0 ? QString() : value.mid(point + 1);
        // Pads the decimals to two and drops the point: "89497.1" gives 89497, 1 and 0, thus
        // 8949710, the same as "89.497,10". A whole number gets two zeros. Comparing integers
        // keeps floating-point rounding out of the test.
        const QString cents =
            value.left(point < 0 ? value.size() : point) + places + QString(2 - places.size(), '0');
        EXPECT_EQ(cents.toLongLong(), digits.toLongLong()) << "written as " << value.toStdString();
        ++checked;
    }
    // Guards against a loop that passes because it skipped nearly everything.
    EXPECT_GE(checked, int(std::size(awkward)));
    // Pins the written form as well as the amount: the trailing zero of 89.497,10 is not written.
    EXPECT_EQ(cells.at(cellRefOf(grid, "Memo27")).value, "89497.1");
    EXPECT_EQ(cells.at(cellRefOf(grid, "Memo28")).value, "524553.94");

    const QByteArray book = unzip(path, "xl/workbook.xml");
    QXmlStreamReader xml(book);
    QStringList sheets;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
            sheets << xml.attributes().value("name").toString();
    // The workbook must have exactly one sheet, as a second would lengthen the list.
    EXPECT_EQ(sheets, QStringList{QStringLiteral("Balancete")});
}

TEST_P(XlsxWriters, TheSheetPrintsOnThePageSetupsPaper) {
    Report report = sampleReport();
    // Starts from the report's own setup, so only the paper and the orientation differ from the
    // default page.
    PageSetup setup = pageSetupOf(report);
    setup.paper = {215.9, 279.4}; // Letter
    setup.landscape = false;
    applyPageSetup(report, setup);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.xlsx"));
    GetParam().write(report, path, RegionalSettings::brazilian());
    QXmlStreamReader xml(unzip(path, "xl/worksheets/sheet1.xml"));
    QString paper, orientation;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("pageSetup")) {
            paper = xml.attributes().value("paperSize").toString();
            orientation = xml.attributes().value("orientation").toString();
        }
    // Without a pageSetup element both strings stay empty and these checks fail.
    EXPECT_EQ(paper, "1");
    EXPECT_EQ(orientation, "portrait");
}

TEST(Exports, HtmlKeepsTheLayoutAndEscapesEveryText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.html"));
    const Report report = sampleReport();
    exportHtml(report, toUtf8(path));
    // Reading the page with an XML parser makes well-formed XML part of what is tested: an
    // unescaped character or an unclosed tag ends in the error checked below.
    QXmlStreamReader xml(readFile(path));
    std::map<QString, std::pair<QString, QString>> divs; // id -> (style, text)
    QString title;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("title")) title = xml.readElementText();
        if (xml.isStartElement() && xml.name() == QLatin1String("div") &&
            xml.attributes().value("class") == QLatin1String("o")) {
            const QString id = xml.attributes().value("id").toString();
            const QString style = xml.attributes().value("style").toString();
            // The attributes are taken first because reading the text moves the parser to the end
            // of the div. IncludeChildElements joins the text of nested elements, which would
            // otherwise be an error.
            divs[id] = {style, xml.readElementText(QXmlStreamReader::IncludeChildElements)};
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The divs are kept by id, so a repeated id would lower this count. It is checked before the
    // lookups below, since operator[] adds an entry for an id that is absent.
    EXPECT_EQ(divs.size(), 359u);
    EXPECT_EQ(title, toQString(report.exportFileName));
    EXPECT_EQ(divs["Memo48"].second, kTricky);
    EXPECT_EQ(divs["Memo28"].second, "1.234.567,89");
    EXPECT_EQ(divs["Memo185"].second, "Setembro/2019");
    // Memo6 is the "Estoque" heading. Its top of 29.40 mm is the 10 mm margin plus the 19.4 mm
    // offset that the JPEG test also uses.
    const QString style = divs["Memo6"].first;
    for (const char* part : {"left: 14.00mm", "top: 29.40mm", "width: 45.00mm", "height: 4.00mm",
                             "background: #808080", "font-weight: bold", "color: #ffffff"})
        EXPECT_TRUE(style.contains(QLatin1String(part))) << part << " in " << style.toStdString();
    EXPECT_TRUE(divs["Memo30"].first.contains("color: #ff0000"));
}

TEST(Exports, SpreadsheetXmlHoldsNumbersStringsAndMerges) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.xml"));
    const Report report = sampleReport();
    exportXml(report, toUtf8(path), RegionalSettings::brazilian());
    QXmlStreamReader xml(readFile(path));
    // A Style element enters its id as not a figure, and a NumberFormat inside it then corrects
    // the entry. This works because the parser meets the parent before its child.
    std::map<QString, bool> styleIsFigure;
    QString style;
    std::vector<std::tuple<QString, QString, QString, bool>> data; // type, text, style, merged
    // The style and the merge belong to the Cell element while the text is in the Data inside it,
    // so both are held until that Data arrives.
    QString cellStyle;
    bool merged = false;
    int rows = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("Style"))
            styleIsFigure[style = a.value("ss:ID").toString()] = false;
        else if (xml.name() == QLatin1String("NumberFormat"))
            styleIsFigure[style] = a.value("ss:Format") == QLatin1String("#,##0.00");
        else if (xml.name() == QLatin1String("Row"))
            ++rows;
        else if (xml.name() == QLatin1String("Cell")) {
            cellStyle = a.value("ss:StyleID").toString();
            merged = a.hasAttribute("ss:MergeAcross") || a.hasAttribute("ss:MergeDown");
        } else if (xml.name() == QLatin1String("Data")) {
            const QString type = a.value("ss:Type").toString();
            data.emplace_back(type, xml.readElementText(), cellStyle, merged);
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Empty rows of the grid need a Row element too, or this count falls short.
    EXPECT_EQ(rows, layoutGrid(report).rows());
    // Gives the first cell with exactly this text, or a tuple of empty strings when there is none,
    // so a missing cell fails the type check that follows.
    const auto find = [&](const QString& text) {
        for (const auto& d : data)
            if (std::get<1>(d) == text) return d;
        return std::tuple<QString, QString, QString, bool>{};
    };
    auto [t1, v1, s1, m1] = find(QStringLiteral("1234567.89"));
    EXPECT_EQ(t1, "Number");
    EXPECT_TRUE(styleIsFigure[s1]);
    auto [t2, v2, s2, m2] = find(kTricky);
    EXPECT_EQ(t2, "String");
    EXPECT_FALSE(styleIsFigure[s2]);
    auto [t3, v3, s3, m3] = find(QStringLiteral("Estoque"));
    EXPECT_TRUE(m3) << "the heading spans its columns";
    EXPECT_EQ(std::get<0>(find(QStringLiteral("Label3"))), "String");
    int nonEmpty = 0;
    for (const ReportObject& o : report.objects)
        nonEmpty += o.kind == ObjectKind::Text && !o.text.empty();
    // Each text object with content gives one Data element. Objects of other kinds and empty texts
    // give none, so a duplicated or lost cell changes the total.
    EXPECT_EQ(int(data.size()), nonEmpty);
}

TEST(Exports, PrintingToAPdfPrinterGivesTheSamePage) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // The printer object still exists when the PDF is read below, so printReport must have
    // completed the document by the time it returns.
    printReport(sampleReport(), printer);
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), "1");
    // The test sets neither paper nor orientation on the printer, so the landscape page has to
    // come from printReport.
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page size")).startsWith("842 x 595"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("BALANCETE EMPRESARIAL")));
}

TEST(Exports, FailuresSayWhyAndLeaveNoFile) {
    QTemporaryDir dir;
    const QString aFile = dir.filePath(QStringLiteral("plain.txt"));
    writeFile(aFile, "x");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    const Report report = sampleReport();
    struct Bad {
        QString path;
        // A fragment of the expected message; the rest of the wording is free to change.
        const char* says;
    };
    // In order: a parent folder that does not exist, a target that is a folder, a plain file used
    // as a folder, and an empty path.
    const Bad bads[] = {
        {dir.filePath(QStringLiteral("missing/b.out")), "não existe"},
        {dir.filePath(QStringLiteral("folder")), "é uma pasta"},
        {aFile + QStringLiteral("/b.out"), "não existe"},
        {QString(), "Nenhum nome"},
    };
    for (const ExportFormatInfo& f : exportFormats())
        for (const Bad& b : bads) {
            SCOPED_TRACE(std::string(f.suffix) + " -> " + b.path.toStdString());
            try {
                exportReport(report, f.format, b.path);
                // Reached only when the export returns normally. ADD_FAILURE does not stop the
                // loop, so the remaining paths and formats are still tried.
                ADD_FAILURE() << "no error";
            } catch (const ExportError& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(b.says))) << e.what();
            }
        }
    // Nothing half-written anywhere, no temporary left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"folder", "plain.txt"}));
    // The listing above covers only the top level, so the folder used as a target is checked
    // separately for files written inside it.
    EXPECT_TRUE(QDir(dir.filePath("folder")).isEmpty());
}

// The system stops every write past a size limit, as a full disk does: the write call that
// crosses it is cut short and any later one fails. Cut at the very end (only the last write
// is short) or early, no format may commit the cut-off file as done.
TEST(Exports, AWriteCutShortFailsAndLeavesNoFile) {
    QTemporaryDir dir;
    const Report report = sampleReport();
    // By default SIGXFSZ ends the process. When it is ignored, the write call fails with an error
    // that the exporter can report. The earlier handler is kept for restoring at the end.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    for (const ExportFormatInfo& f : exportFormats())
        for (const bool atTheEnd : {true, false}) {
            SCOPED_TRACE(std::string(f.suffix) + (atTheEnd ? " cut at the end" : " cut early"));
            const QString whole = dir.filePath(QStringLiteral("whole.") + QString::fromLatin1(f.suffix));
            // A complete export comes first to learn the size for this format, and is then removed
            // so that the final listing can be empty.
            exportReport(report, f.format, whole);
            const qint64 size = QFileInfo(whole).size();
            // The early cut is at 3000 bytes, so a smaller file would fit under the limit and the
            // export would rightly succeed.
            ASSERT_GT(size, 3000);
            ASSERT_TRUE(QFile::remove(whole));
            const QString path = dir.filePath(QStringLiteral("cut.") + QString::fromLatin1(f.suffix));
            rlimit small = original;
            // Near the end: a few bytes short, as XLSX and PDF carry a time stamp whose packed size varies.
            small.rlim_cur = rlim_t(atTheEnd ? size - 16 : 3000);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            // The outcome is only recorded here and checked after the limit is restored, so that a
            // failed check cannot leave the limit in place.
            bool failed = false;
            QString message;
            try {
                exportReport(report, f.format, path);
            } catch (const ExportError& e) {
                failed = true;
                message = QString::fromUtf8(e.what());
            }
            // The limit applies to every file the process writes, so it is lifted before anything
            // else happens.
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
            EXPECT_TRUE(failed);
            EXPECT_TRUE(message.contains(QStringLiteral("Não foi possível gravar"))) << message.toStdString();
            EXPECT_FALSE(QFile::exists(path));
        }
    std::signal(SIGXFSZ, previous);
    // Looks for leftovers of all formats and both cuts at once, hidden temporary files included.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(Exports, AnExistingFileIsReplacedWhole) {
    QTemporaryDir dir;
    for (const ExportFormatInfo& f : exportFormats()) {
        const QString path = dir.filePath(QStringLiteral("again.") + QString::fromLatin1(f.suffix));
        // Much larger than an export is expected to be, so writing over the start of the file
        // without truncating it would leave a long tail of z.
        writeFile(path, QByteArray(5'000'000, 'z'));
        exportReport(sampleReport(), f.format, path);
        const QByteArray bytes = readFile(path);
        // A run of 1000 can only come from the old content, while single letters z may well occur
        // in an export.
        EXPECT_FALSE(bytes.contains(QByteArray(1000, 'z'))) << f.suffix;
        EXPECT_GT(bytes.size(), 1000) << f.suffix;
    }
    // One file for each of the five suffixes; a hidden temporary left behind would raise the
    // count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

TEST(PreparedReportFile, SavedReportOpensAgainUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.balrep"));
    const Report report = sampleReport();
    saveReport(report, toUtf8(path));
    const Report back = openReport(toUtf8(path));
    // Compares everything that toJson writes in one step; the two checks after it read fields of
    // the reopened report directly.
    EXPECT_EQ(back.toJson(), report.toJson());
    EXPECT_EQ(back.findObject("Memo48")->text, toUtf8(kTricky));
    EXPECT_EQ(back.exportFileName, report.exportFileName);
}

TEST(PreparedReportFile, OpeningSomethingElseIsRefused) {
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("x.balrep"));
    // The file has the right suffix but foreign bytes, so the refusal has to come from its
    // content. The hex escape ends at P, which is not a hex digit.
    writeFile(other, "\x89PNG garbage");
    const std::pair<QString, const char*> cases[] = {
        {other, "Arquivo de relatório inválido"},
        {dir.filePath(QStringLiteral("none.balrep")), "não existe"},
    };
    for (const auto& [path, says] : cases) {
        try {
            openReport(toUtf8(path));
            ADD_FAILURE() << path.toStdString();
        } catch (const ReportError& e) {
            // The two cases must give different messages, so a missing file is not reported as an
            // invalid one. Opening fails with ReportError, whereas the exports throw ExportError.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(says))) << e.what();
        }
    }
}
