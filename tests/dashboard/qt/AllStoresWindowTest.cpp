// "Todas as lojas" in the Linux dashboard against velmora-service: the grid in the panel's
// place without a request, its cells equal to the service's records (Consolidado added up
// here), negatives red, refreshed by a change of mode, a store choice back to the panel; and
// its workbook reopened with unzip and an XML parser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "client/Velmora.DB.h"
#include "dashboard/model/AllStores.h"
#include "dashboard/qt/AllStoresView.h"
#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"
#include "tests/dashboard/BalanceFixture.h"
#include "tests/dashboard/qt/DashboardParts.h"
#include "tests/support/ServiceProcess.h"

namespace sorvane {
namespace {

using namespace std::chrono;
using protocol::kStoreCount;

// The fixture loads 18 September and compares it with 31 August; the expected records are fetched
// for these same two dates.
constexpr Date kSep18{year(2019), month(9), day(18)};
constexpr Date kAug31{year(2019), month(8), day(31)};

// The service's records of a date, member by member in cents, by store code.
using Records = std::map<std::string, std::map<std::string, long long>>;

// Asks the service over a connection of its own, so the expected values do not pass through the
// window under test. An answer that tests false gives an empty map, on which a later at() throws
// instead of comparing with zeros.
Records serviceRecords(const test::ServiceProcess& svc, Date d) {
    TDB db(svc.baseUrl(), svc.user(), svc.password(), "Velmora");
    db.setCAFile(svc.caFile().string());
    const TJSONValue answer = db.Get("balancete/" + formatRouteDate(d), true);
    Records out;
    if (!answer) return out;
    for (const json::Value& r : answer->path("data.balancete")->elements()) {
        auto& rec = out[std::string(r.find("cd")->getString())];
        for (const auto& m : r.members()) {
            if (!m.value.isString()) continue;
            std::string t(m.value.getString());
            const std::size_t comma = t.find(',');
            // Keeps a text whose first comma stands exactly two digits' width before its end,
            // which leaves out codes and names without one. Dropping the comma then gives cents:
            // in "1234,56" the comma is at 4 and the size is 7, so 4 + 3 fits and "123456" is
            // stored as 123456.
            if (comma == std::string::npos || comma + 3 != t.size()) continue;
            t.erase(comma, 1);
            rec[std::string(m.name)] = std::stoll(t);
        }
    }
    return out;
}

// With -p unzip writes the member's bytes to standard output, so nothing is unpacked to disk. A
// failing exit code marks the test as failed but still returns what was read.
QByteArray unzip(const QString& zip, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << member.toStdString();
    return p.readAllStandardOutput();
}

// Each element's attributes and text, in document order, for the elements named.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};
// The result is flat: a cell "c" is followed by its own "v" when both names are asked for, and the
// caller relies on that order to join them.
std::vector<Element> elements(const QByteArray& xmlText, const QStringList& names) {
    std::vector<Element> out;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || !names.contains(xml.name().toString())) continue;
        Element e{xml.name().toString(), xml.attributes(), {}};
        // readElementText moves the reader to the element's end and takes no child elements, so it
        // is kept to the leaves. Called on a "c" it would run into the "v" inside it.
        if (e.name == QLatin1String("v") || e.name == QLatin1String("t")) e.text = xml.readElementText();
        out.push_back(std::move(e));
    }
    // atEnd() is also true after a parse error, so without this check a broken document would pass
    // for a short one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

class AllStoresWindow : public ::testing::Test {
protected:
    // One service serves the whole suite and its request count runs on from test to test, so a
    // test compares the count with a reading of its own.
    static void SetUpTestSuite() { svc = new test::ServiceProcess(); }
    static void TearDownTestSuite() {
        delete svc;
        svc = nullptr;
    }
    // Leaves the form with the balance of 18 September loaded, comparison off and store 3 chosen.
    // A fatal failure here keeps the test body from running, so the pointers found at the end are
    // not used unset.
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        host.resize(1195, 690);
        host.show();
        form = new TFormPrincipal(&host);
        parts = std::make_unique<test::DashboardParts>(*form);
        TVelmoraConnection& c = form->model().Connection();
        c.setURL(svc->baseUrl());
        c.setCAFile(svc->caFile().string());
        c.setAuthUser(svc->user());
        c.setAuthPassword(svc->password());
        c.setConnected(true);
        ASSERT_TRUE(c.Connected());
        form->showInputs({kSep18, kAug31, false, 3});
        form->dataUpdate();
        choice = test::partOf<QRadioButton>(*form, "eTodasLojas");
        grid = test::partOf<QTableView>(*form, "AllStoresGrid");
        scroll = test::partOf<QScrollArea>(*form, "SC");
    }
    // The parts point into the form and go before it. The form goes while the host still lives,
    // which takes it out of the host's children; otherwise the host would delete it a second time.
    void TearDown() override {
        parts.reset();
        delete form;
    }

    // Column 0 holds the line's caption, a store stands at its position + 1, and Consolidado
    // closes the row at 9.
    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
    // A cell without a foreground colour gives an invalid QColor, which equals neither red nor
    // black and so fails the comparison.
    QColor colour(int row, int column) const {
        return grid->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    }
    // Checks every figure line against the records (the comparison's subtracted when given).
    void expectGrid(const Records& calc, const Records* before) const {
        // Sums and differences stay in whole cents and are divided by 100 just for the formatting,
        // so no rounding builds up over the stores. A failed ASSERT in here leaves this helper,
        // not the test that called it.
        const AllStoresGrid& g = form->allStoresView()->grid();
        ASSERT_EQ(grid->model()->rowCount(), int(g.lines.size()));
        ASSERT_EQ(grid->model()->columnCount(), kStoreCount + 2);
        EXPECT_EQ(grid->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Consolidado"));
        int figures = 0;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const AllStoresLine& line = g.lines[std::size_t(r)];
            if (line.kind != AllStoresLineKind::Figure) continue;
            const PanelRow& row = panelRows()[std::size_t(line.panelRow)];
            if (row.field == "saldoEndividadmento") continue; // recomputed: the model's tests
            ++figures;
            // Records is keyed by std::string with the default ordering, so at() needs a string
            // and not a view.
            const std::string field(row.field);
            long long group = 0;
            for (const protocol::Store& s : protocol::kStores) {
                const std::string code(s.code);
                const long long v = calc.at(code).at(field) - (before ? before->at(code).at(field) : 0);
                group += v;
                const std::string expected = test::brazilianFigure(double(v) / 100.0);
                EXPECT_EQ(cell(r, s.position + 1).toStdString(), expected) << field << " " << code;
                // The colour is checked on rows with this tag alone. It follows the sign of the
                // formatted text, so a difference of zero is expected in black.
                if (row.tag == kTagFigure) {
                    EXPECT_EQ(colour(r, s.position + 1),
                              expected[0] == '-' ? QColor(Qt::red) : QColor(Qt::black))
                        << field << " " << code;
                }
            }
            EXPECT_EQ(cell(r, 9).toStdString(), test::brazilianFigure(double(group) / 100.0)) << field;
        }
        // Guards the loop itself: a grid that lacked figure lines would otherwise pass with fewer
        // comparisons. The one row left out is the field skipped above.
        EXPECT_EQ(figures, kPanelRowCount - 1);
    }

    static test::ServiceProcess* svc;
    QWidget host;
    TFormPrincipal* form = nullptr;
    std::unique_ptr<test::DashboardParts> parts;
    QRadioButton* choice = nullptr;
    QTableView* grid = nullptr;
    QScrollArea* scroll = nullptr;
};
test::ServiceProcess* AllStoresWindow::svc = nullptr;

// Goes through three states in a row, each built on the one before: the grid of one date, the grid
// of differences, and the panel again with the comparison still on.
TEST_F(AllStoresWindow, ChoosingAllStoresShowsTheGridFromTheLoadedAnswerAndAStoreReturnsToThePanel) {
    const Records calc = serviceRecords(*svc, kSep18), before = serviceRecords(*svc, kAug31);
    ASSERT_EQ(calc.size(), std::size_t(kStoreCount));
    EXPECT_FALSE(form->allStoresShown());

    // Read after serviceRecords, whose own requests reach the same service and would otherwise be
    // counted as the window's.
    std::size_t count = svc->settledRequestCount();
    choice->click();
    EXPECT_EQ(svc->settledRequestCount(), count) << "no request: the answer at hand has every store";
    EXPECT_TRUE(form->allStoresShown());
    EXPECT_TRUE(choice->isChecked());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(scroll->isVisible());
    EXPECT_EQ(cell(0, 0), QStringLiteral("Estoque"));
    EXPECT_EQ(grid->columnSpan(0, 0), kStoreCount + 2) << "a section line runs across the grid";
    EXPECT_EQ(test::partOf<QLabel>(*form, "AllStoresHeading")->text(),
              QStringLiteral("Todas as lojas em 18/09/2019"));
    expectGrid(calc, nullptr);
    if (const char* dir = std::getenv("SORVANE_ALLSTORES_SHOT")) // for looking at it
        form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/allstores-qt.png"));

    // Comparison mode refreshes the grid with the two dates' differences, without percentages.
    parts->Dt2Check->click();
    // The count is still the reading from before the first click, so the two requests are what the
    // change of mode sent.
    EXPECT_EQ(svc->settledRequestCount(), count + 2);
    EXPECT_TRUE(form->allStoresShown());
    expectGrid(calc, &before);
    for (const AllStoresLine& line : form->allStoresView()->grid().lines)
        EXPECT_NE(line.kind, AllStoresLineKind::Percentage);

    // A store (even the one still marked) returns to the panel with that store's figures.
    count = svc->settledRequestCount();
    // Item 3 is the store chosen in SetUp, so this is a click on a button that may already be
    // marked; it has to leave the grid all the same.
    parts->eLojas->item(3)->click();
    EXPECT_EQ(svc->settledRequestCount(), count);
    EXPECT_FALSE(form->allStoresShown());
    EXPECT_FALSE(choice->isChecked());
    EXPECT_TRUE(scroll->isVisible());
    // The comparison is still on, so the panel's label must show the difference of the two dates
    // and not the figure of 18 September.
    const double diff =
        double(calc.at("CORVELO").at("estoqueEntradas") - before.at("CORVELO").at("estoqueEntradas"));
    EXPECT_EQ(form->figureLabel("Label3")->text().toStdString(), test::brazilianFigure(diff / 100.0));
}

TEST_F(AllStoresWindow, ExportWritesTheGridAsAWorkbookOfNumbersWithSectionsInANamedSheet) {
    const Records calc = serviceRecords(*svc, kSep18);
    choice->click();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The recorder answers the save dialog with saveFileAnswer and keeps a note of the call, so it
    // has to exist before the export button is clicked.
    ui::DialogRecorder recorder;
    recorder.saveFileAnswer = dir.filePath(QStringLiteral("lojas")); // the suffix is added
    test::partOf<QToolButton>(*form, "AllStoresExport")->click();
    // Exactly one call also means that no message box followed the save dialog.
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].kind, ui::DialogKind::SaveFile);
    EXPECT_TRUE(
        recorder.calls()[0].detail.endsWith(QStringLiteral("/Balancete - Todas as lojas 18-9-2019.xlsx")))
        << recorder.calls()[0].detail.toStdString();
    const QString path = dir.filePath(QStringLiteral("lojas.xlsx"));
    ASSERT_TRUE(QFile::exists(path));

    const auto sheets = elements(unzip(path, "xl/workbook.xml"), {"sheet"});
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].attributes.value("name").toString(), QStringLiteral("Todas as lojas"));
    const auto formats = elements(unzip(path, "xl/styles.xml"), {"numFmt"});
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].attributes.value("formatCode").toString(), QStringLiteral("#,##0.00"));
    // A text cell holds the index of its shared string. The position in this list serves as that
    // index as long as an entry has a single "t".
    QStringList strings;
    for (const Element& e : elements(unzip(path, "xl/sharedStrings.xml"), {"t"}))
        strings << e.text;

    // The cells by reference: texts through the shared strings, numbers as written.
    std::map<QString, QString> cells;
    // Both outlive one turn of the loop: they are set by a "c" and used by the "v" after it. A
    // cell without a "v" gets no entry in the map.
    QString ref, type;
    for (const Element& e : elements(unzip(path, "xl/worksheets/sheet1.xml"), {"c", "v"})) {
        if (e.name == QLatin1String("c")) {
            ref = e.attributes.value("r").toString();
            type = e.attributes.value("t").toString();
        } else {
            cells[ref] = type == QLatin1String("s") ? strings.value(e.text.toInt()) : e.text;
        }
    }
    EXPECT_EQ(cells["A1"], QStringLiteral("Todas as lojas em 18/09/2019"));
    EXPECT_EQ(cells["E2"], QStringLiteral("Corvélo"));
    EXPECT_EQ(cells["J2"], QStringLiteral("Consolidado"));
    // Each line of the grid is a row of the sheet from row 3 on.
    const AllStoresGrid& g = form->allStoresView()->grid();
    // Indexed by the store's position: position 3 gives "E", where Corvélo's heading was found
    // above. Column A has the captions and J, at index 8, the group's total.
    const QString columns = QStringLiteral("BCDEFGHIJ");
    int numbers = 0;
    for (std::size_t i = 0; i < g.lines.size(); ++i) {
        const AllStoresLine& line = g.lines[i];
        const QString row = QString::number(int(i) + 3);
        if (line.kind == AllStoresLineKind::Section) {
            EXPECT_EQ(cells["A" + row].toStdString(), line.caption);
            // count() looks without inserting, whereas operator[] would create the very cell whose
            // absence is checked.
            EXPECT_FALSE(cells.count("B" + row)) << "a section line has no figures";
            continue;
        }
        if (line.kind != AllStoresLineKind::Figure) continue;
        const std::string field(panelRows()[std::size_t(line.panelRow)].field);
        if (field == "saldoEndividadmento") continue;
        long long group = 0;
        for (const protocol::Store& s : protocol::kStores) {
            const long long v = calc.at(std::string(s.code)).at(field);
            group += v;
            // The sheet holds decimals, and a product such as 1234.56 * 100 may fall just beside
            // 123456; rounding brings it back to the exact cents of the record.
            EXPECT_EQ(std::llround(cells[columns[s.position] + row].toDouble() * 100), v) << field;
            ++numbers;
        }
        EXPECT_EQ(std::llround(cells["J" + row].toDouble() * 100), group) << field;
    }
    // Proves that the loop reached the lines: one number per store for every panel row but the
    // skipped one.
    EXPECT_EQ(numbers, (kPanelRowCount - 1) * kStoreCount);
}

} // namespace
} // namespace sorvane
