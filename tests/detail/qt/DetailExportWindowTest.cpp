// The detail window's export: Ctrl+S and the Exportar button ask where to write, and the
// workbook, reopened with unzip and an XML parser, holds the visible rows as the grid shows
// them after a sort and a filter (numbers and dates as values with the column's pattern,
// texts as texts), the filter description above and the total line below; a failed write
// is shown in the error box and leaves no file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>

#include "DetailWindowFixture.h"

namespace sorvane::test {
namespace {

// Runs the system's unzip tool, whose -p option prints the member to standard output, so nothing
// is unpacked to disk. The exit code is checked with EXPECT because ASSERT needs a void function;
// after a failure the caller goes on with whatever bytes were printed.
QByteArray unzip(const QString& zip, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << member.toStdString();
    return p.readAllStandardOutput();
}

// A cell as the sheet stores it: type is the "t" attribute, "s" for a shared string and empty when
// absent, style is the position of its format in the style list, and value is the raw text of the
// "v" element.
struct Cell {
    QString type, style, value;
};

// Cells by reference ("B4").
std::map<QString, Cell> sheetCells(const QByteArray& sheet) {
    std::map<QString, Cell> cells;
    QXmlStreamReader xml(sheet);
    // The "v" element is nested in its "c" and is read later, so the reference of the last opened
    // cell is kept here. A cell without "v" stays in the map with an empty value.
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value("r").toString();
            cells[ref] = {xml.attributes().value("t").toString(), xml.attributes().value("s").toString(), {}};
        } else if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            cells[ref].value = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return cells;
}

// The texts in file order, so that a position in the list is the number a string cell stores. This
// holds while every shared string has a single "t" element.
QStringList sharedStrings(const QByteArray& bytes) {
    QStringList out;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t")) out << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// The number format code of each cell style.
std::vector<QString> styleFormats(const QByteArray& styles) {
    // Format 0 is built in and not declared in the file, hence the entry made by hand. An id with
    // no declaration gives an empty code, as operator[] creates it.
    std::map<QString, QString> codes{{"0", ""}};
    std::vector<QString> out;
    QXmlStreamReader xml(styles);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
            codes[xml.attributes().value("numFmtId").toString()] =
                xml.attributes().value("formatCode").toString();
        // "xf" elements also stand under other parents such as cellStyleXfs; those inside cellXfs
        // are the ones a cell's style counts from 0, so style 2 is the third entry pushed.
        if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = true;
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
        if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
            out.push_back(codes[xml.attributes().value("numFmtId").toString()]);
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// The name of the first sheet, or an empty string when the workbook lists none.
QString sheetNameOf(const QByteArray& book) {
    QXmlStreamReader xml(book);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
            return xml.attributes().value("name").toString();
    return {};
}

// One letter, for columns 0 to 25: 0 gives A and 3 gives D.
QString columnLetter(int c) {
    return QString(QChar('A' + c));
}

// Payables whose suppliers a spreadsheet file must carry whole.
std::string awkwardPayables() {
    // Quotes, a semicolon, a line break and XML markup characters, each of which has to be escaped
    // or quoted by some file format. The backslashes are doubled because the text passes through
    // C++ and then JSON. The fourth row, at 80,00, is the one the filter in SetUp removes.
    return contaPagar(1, "01/09/2019", "10/09/2019", "1050,00", "O \\\"HARA\\\" PEÇAS") + "," +
           contaPagar(2, "02/09/2019", "30/09/2019", "250,00", "A;B LTDA") + "," +
           contaPagar(3, "03/09/2019", "01/10/2019", "120,5", "LINHA 1\\nLINHA 2") + "," +
           contaPagar(4, "04/09/2019", "01/09/2019", "80,00", "MOTO ABC") + "," +
           contaPagar(5, "05/09/2019", "15/09/2019", "3000,25", "<ÇÃO & CIA>");
}

class DetailExportWindowTest : public DetailWindowTest {
protected:
    void SetUp() override {
        DetailWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        load("BalContasPagar", answer("balcontaspagar", awkwardPayables()));
        // Suppliers Z to A, then Valor above 100.
        trigger("Fornecedor", "MenuItem12");
        pickFilter("Valor", "N4");
        child<QLineEdit>("Edit1")->setText(QStringLiteral("100"));
        form->Button1Click();
        // Of 1050, 250, 120.5, 80 and 3000.25 the filter drops 80. The tests count on these four
        // rows for their cell references and line counts.
        ASSERT_EQ(grid()->model()->rowCount(), 4);
    }
    QTemporaryDir dir;
    ui::DialogRecorder recorder;
};

TEST_F(DetailExportWindowTest, CtrlSWritesTheVisibleRowsAsTheGridShowsThem) {
    const QString path = dir.filePath(QStringLiteral("contas.xlsx"));
    recorder.saveFileAnswer = path;
    showActive();
    grid()->setFocus();
    // The shortcut goes through the focused grid, so the window has to be active first.
    QTest::keyClick(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_FALSE(recorder.texts(ui::DialogKind::SaveFile).empty());
    EXPECT_TRUE(recorder.texts(ui::DialogKind::Error).empty());

    const auto cells = sheetCells(unzip(path, "xl/worksheets/sheet1.xml"));
    const QStringList strings = sharedStrings(unzip(path, "xl/sharedStrings.xml"));
    const std::vector<QString> formats = styleFormats(unzip(path, "xl/styles.xml"));
    EXPECT_EQ(sheetNameOf(unzip(path, "xl/workbook.xml")), form->windowTitle());
    // A missing cell or one not stored as a shared string gives an empty text, so a text written
    // as another type fails the comparison with what the grid shows.
    const auto text = [&](const QString& ref) {
        const auto it = cells.find(ref);
        if (it == cells.end() || it->second.type != QLatin1String("s")) return QString();
        return strings.value(it->second.value.toInt());
    };

    // Row 1 holds the filter description, row 3 the titles, rows 4 to 7 the four payables, row 8
    // stays empty and row 9 holds the total.
    EXPECT_EQ(text("A1"), form->filterLine());
    const QStringList titles = headers();
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(text(columnLetter(c) + "3"), titles[c]) << c;

    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const TMemTable& table = *form->boundTable();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < table.fieldCount(); ++c) {
            const QString ref = columnLetter(c) + QString::number(r + 4);
            const QString shown = grid()->model()->index(r, c).data().toString();
            SCOPED_TRACE(ref.toStdString() + " " + table.fieldDef(c).name);
            const auto it = cells.find(ref);
            // An empty field, such as cc2 in these payables, may be left out of the sheet or
            // written without a value.
            if (shown.isEmpty()) {
                EXPECT_TRUE(it == cells.end() || it->second.value.isEmpty());
                continue;
            }
            ASSERT_NE(it, cells.end());
            const Cell& cell = it->second;
            // A cell without a style attribute reads as style 0; an index beyond the list throws
            // and fails the test.
            const QString format = formats.at(std::size_t(cell.style.toInt()));
            switch (table.fieldDef(c).type) {
            case TFieldType::String:
                EXPECT_EQ(text(ref), shown);
                break;
            case TFieldType::Date:
                EXPECT_EQ(format, "dd/mm/yyyy");
                // Spreadsheet dates are day counts from 30/12/1899: 43709 is 01/09/2019. The month
                // is "mm" in the workbook's pattern but "MM" in Qt, where "mm" means minutes.
                EXPECT_EQ(QDate(1899, 12, 30).addDays(cell.value.toLongLong()).toString("dd/MM/yyyy"), shown);
                break;
            case TFieldType::Float:
                EXPECT_EQ(format.toStdString(), table.fieldDef(c).displayFormat);
                // The file holds the plain number with a point, so it is formatted here the
                // Brazilian way before comparing: 1050 becomes 1.050,00.
                EXPECT_EQ(brazil.toString(cell.value.toDouble(), 'f', 2), shown);
                break;
            case TFieldType::Integer:
                EXPECT_EQ(cell.value, shown);
                break;
            default:
                ADD_FAILURE() << "a column type this kind does not have";
            }
        }
    }
    EXPECT_TRUE(cells.find("A8") == cells.end()) << "a blank row before the total";
    EXPECT_EQ(text("A9"), form->totalLine());
}

TEST_F(DetailExportWindowTest, ExportarButtonProposesTheKindsNameAndWritesCsv) {
    const QString path = dir.filePath(QStringLiteral("contas.csv"));
    recorder.saveFileAnswer = path;
    auto* button = child<QToolButton>("btnExportar");
    EXPECT_EQ(button->text(), "Exportar");
    EXPECT_TRUE(button->toolTip().contains("Ctrl+S"));
    button->click();
    ASSERT_EQ(recorder.calls().size(), 1u);
    // The proposed name is a workbook, while the recorder answers with a .csv path; the checks
    // below expect CSV content for that answer.
    EXPECT_TRUE(recorder.calls()[0].detail.endsWith("/Contas à Pagar.xlsx"))
        << recorder.calls()[0].detail.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of accented
    // letters.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("\"O \"\"HARA\"\" PEÇAS\"")) << bytes.toStdString();
    // Five line ends also mean that neither the filter description nor the total is written. The
    // line break inside LINHA 1 / LINHA 2 is a bare line feed and does not count.
    EXPECT_EQ(bytes.count("\r\n"), 5) << "titles and the four visible rows";
}

TEST_F(DetailExportWindowTest, AFailedWriteIsShownAndLeavesNoFile) {
    // The folder nao-existe is not created, so the file cannot be opened for writing.
    const QString path = dir.filePath(QStringLiteral("nao-existe/contas.xlsx"));
    recorder.saveFileAnswer = path;
    form->exportRows();
    EXPECT_EQ(recorder.texts(ui::DialogKind::Error).size(), 1u);
    EXPECT_FALSE(QFile::exists(path));
    // The folder must be empty altogether, which also rules out a leftover temporary file.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Without this the error recorded by the failed write would still be there for the last check.
    recorder.clear();
    recorder.saveFileAnswer.clear(); // cancelled: nothing written, nothing said
    form->exportRows();
    EXPECT_TRUE(recorder.texts(ui::DialogKind::Error).empty());
}

} // namespace
} // namespace sorvane::test
