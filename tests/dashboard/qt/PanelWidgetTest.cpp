// The figure panel on the window: pictures, labels and their design, and fillPanel over the
// two balance views filled in the test (no service involved).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QTest>

#include <memory>
#include <optional>

#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"
#include "report/qt/PreviewWindow.h"
#include "report/qt/QtTypes.h"
#include "shell/StoreTable.h"
#include "tests/dashboard/BalanceFixture.h"
#include "tests/dashboard/qt/DashboardParts.h"

namespace sorvane {
namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Each test gets a fresh host window and a fresh form, so filters, modes and figures left by one
// test cannot reach the next. The tests fill the two balance views with load and then go through
// the form, either by clicking as a user would or by calling fillPanel directly.
class PanelWidget : public ::testing::Test {
protected:
    // The parts look into a finished form, so they are an optional that is filled only after the
    // form is built.
    void SetUp() override {
        installRegionalSettings(RegionalSettings::brazilian());
        host.resize(1195, 690);
        host.show();
        form = new TFormPrincipal(&host);
        parts.emplace(*form);
    }
    // The form goes before its parent: deleting a child widget takes it off the host's list, so
    // the host does not delete it a second time. The pointers in parts dangle from here on.
    void TearDown() override { delete form; }

    // Comparison mode on the side bar, without a refresh.
    void setComparing(bool comparing) {
        // With signals blocked, setChecked changes the state without running what is connected to
        // the box. The panel therefore keeps its old contents until a store is chosen or fillPanel
        // is called.
        const QSignalBlocker block(parts->Dt2Check);
        parts->Dt2Check->setChecked(comparing);
    }
    // The user chooses a store: both views in use are refiltered and the panel refilled.
    void chooseStore(int store) { parts->eLojas->item(store)->click(); }

    // Appends one record of every store to a view, the way a load does.
    static void load(TVelmoraView& view, int shift) {
        // Emptying first makes a second load replace the records instead of adding to them.
        view.emptyTable();
        const auto fields = balanceFields();
        for (const Store& s : stores()) {
            view.append();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const std::string name(fields[i].name);
                // Four fields identify and stamp the record, and the rest are numbers computed
                // from store position, field index and shift. With shift 3, the store at position
                // 5 gets id 6, date 13/09/2019 and time 13:45:00. The tests recompute the same
                // numbers with fixtureValue, so the index used here must agree with
                // balanceFieldIndex.
                if (name == "id")
                    view.fieldByName(name).setAsInteger(s.position + 1);
                else if (name == "cd")
                    view.fieldByName(name).setAsString(s.code);
                else if (name == "data")
                    view.fieldByName(name).setAsString(std::to_string(10 + shift) + "/09/2019");
                else if (name == "hora")
                    view.fieldByName(name).setAsString("13:4" + std::to_string(s.position) + ":00");
                else
                    view.fieldByName(name).setAsFloat(test::fixtureValue(s.position, int(i), shift));
            }
            view.post();
        }
    }

    // Searches the whole tree under the form by object name and gives null when there is no such
    // label.
    TFigureLabel* label(std::string_view name) const { return form->findChild<TFigureLabel*>(qs(name)); }

    QWidget host;
    TFormPrincipal* form = nullptr;
    std::optional<test::DashboardParts> parts;
};

// Looks at the form as built, before any fill, and compares each label with its row in the panel
// table.
TEST_F(PanelWidget, FigureLabelsCarryTheirDesign) {
    const auto rows = panelRows();
    int hand = 0;
    for (const PanelRow& r : rows) {
        TFigureLabel* l = label(r.label);
        ASSERT_NE(l, nullptr) << r.label;
        // A row names its section, and the section names its picture. Both numbers serve directly
        // as indexes, so the order of those tables matters.
        const PanelPicture& pic =
            panelPictures()[std::size_t(panelSections()[std::size_t(r.section)].picture)];
        EXPECT_EQ(l->parentWidget(), parts->SCContent) << r.label;
        // Uses x plus width because QRect::right() is one pixel less: for x 10 and width 5 it
        // gives 14, not 15.
        EXPECT_EQ(l->geometry().x() + l->geometry().width(), pic.figureRight) << r.label;
        EXPECT_EQ(l->text(), QString()) << r.label << ": no design text until the first fill";
        EXPECT_EQ(l->property("Tag").toInt(), r.tag) << r.label;
        EXPECT_EQ(l->fontColour(), toQColor(r.colour)) << r.label;
        EXPECT_TRUE(l->alignment() & Qt::AlignRight) << r.label;
        const QFontInfo info(l->font());
        EXPECT_TRUE(info.family() == "Calibri" || info.family() == "Carlito") << info.family().toStdString();
        EXPECT_EQ(l->font().pointSize(), 10);
        // The emphasis is a set of bits, so each style is masked out and turned into a bool before
        // comparing.
        EXPECT_EQ(l->font().bold(), bool(r.emphasis & kBold)) << r.label;
        EXPECT_EQ(l->font().underline(), bool(r.emphasis & kUnderlined)) << r.label;
        EXPECT_EQ(l->font().italic(), bool(r.emphasis & kItalic)) << r.label;
        const bool isHand = l->cursor().shape() == Qt::PointingHandCursor;
        EXPECT_EQ(isHand, r.linked()) << r.label;
        hand += isHand;
        // The band the label sits on.
        EXPECT_EQ(l->geometry().top(), rowTop(int(&r - rows.data()))) << r.label;
    }
    // The check in the loop only compares labels with the table. The fixed total also notices a
    // row that gains or loses its link in the table itself.
    EXPECT_EQ(hand, 26);

    int percentages = 0;
    for (const PanelRow& r : rows) {
        if (!r.hasPercentage()) continue;
        TFigureLabel* p = label(r.percentLabel);
        ASSERT_NE(p, nullptr) << r.percentLabel;
        ++percentages;
        const int right = r.section == kFaturamento ? 822 : 1046;
        EXPECT_EQ(p->geometry().x() + p->geometry().width(), right) << r.percentLabel;
        EXPECT_EQ(p->font().pointSize(), 8);
        EXPECT_EQ(p->fontColour(), toQColor(kPercentPurple));
        EXPECT_EQ(p->text(), QString()) << r.percentLabel << ": nothing until the first fill";
        EXPECT_EQ(p->geometry().top(), label(r.label)->geometry().top()) << "same row as its figure";
        // The figure is right-aligned and reaches leftwards, so its box must start after the
        // percentage's last pixel.
        EXPECT_LT(p->geometry().right(), label(r.label)->geometry().left()) << r.percentLabel;
    }
    EXPECT_EQ(percentages, 21);

    auto* note = form->findChild<QLabel*>(QStringLiteral("Label4"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("(%)"));
    const QRect endividamento = label("Label115")->geometry();
    EXPECT_EQ(note->geometry().top(), endividamento.top());
    EXPECT_GT(note->geometry().left(), panelPictures()[5].left + 40); // after the caption
    EXPECT_LT(note->geometry().right(), endividamento.left());
}

// The first loop checks the widgets' places. The later ones sample pixels of pictures drawn anew
// by drawSectionPicture, so they test the drawing and not what the window shows.
TEST_F(PanelWidget, SectionPicturesAreDrawnAtTheirPlaces) {
    const auto pictures = panelPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto* pic = form->findChild<QLabel*>(qs(pictures[i].name));
        ASSERT_NE(pic, nullptr) << pictures[i].name;
        EXPECT_EQ(pic->geometry(),
                  QRect(pictures[i].left, pictures[i].top, pictures[i].width, pictures[i].height));
    }
    for (const PanelSection& s : panelSections()) {
        const QImage img = drawSectionPicture(s.picture);
        const PanelPicture& pic = pictures[std::size_t(s.picture)];
        // The pixel reads below use coordinates taken from the table and would fall outside a
        // picture of another size, hence an assertion that stops the test.
        ASSERT_EQ(img.size(), QSize(pic.width, pic.height));
        const int top = sectionTop(s.id);
        // A point near the bar's left corner, clear of the title, which is looked for only in the
        // middle half.
        EXPECT_EQ(QColor(img.pixel(3, top + 3)), toQColor(s.heading)) << s.title;
        // The title: white pixels in the middle of the bar.
        int white = 0;
        for (int x = pic.width / 4; x < pic.width * 3 / 4; ++x)
            for (int y = top + 4; y < top + kHeadingHeight - 4; ++y)
                white += QColor(img.pixel(x, y)).lightness() > 240;
        // Only a modest number of near-white pixels is asked for, so the check does not depend on
        // the exact letter shapes or their smoothing.
        EXPECT_GT(white, 20) << s.title;
    }
    // Bands alternate inside a section, away from the caption text.
    const auto rows = panelRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int picture = panelSections()[std::size_t(rows[i].section)].picture;
        const QImage img = drawSectionPicture(picture);
        const QColor band(
            img.pixel(pictures[std::size_t(picture)].width - 4, rowTopInPicture(int(i)) + kRowHeight / 2));
        // Positions are counted anew in each section: 0 is white, 1 grey, 2 white again.
        EXPECT_EQ(band, rowPositionInSection(int(i)) % 2 ? toQColor(kBandGrey) : QColor(Qt::white))
            << rows[i].label;
        // Captions: some dark or blue ink in the caption area; "Total Geral" in blue.
        bool blue = false, ink = false;
        // Two pixels are left out above and below so that neighbouring rows do not count. Pure
        // blue (0, 0, 255) has lightness 127 and so misses the limit of 120 for ink, which is why
        // blue has its own test and either one proves a caption.
        for (int x = kCaptionLeft; x < 110; ++x)
            for (int y = rowTopInPicture(int(i)) + 2; y < rowTopInPicture(int(i)) + kRowHeight - 2; ++y) {
                const QColor c(img.pixel(x, y));
                ink |= c.lightness() < 120;
                blue |= c.blue() > 120 && c.red() < 80;
            }
        EXPECT_TRUE(ink || blue) << rows[i].label << " has no caption";
        EXPECT_EQ(blue, rows[i].totalCaption()) << rows[i].label;
    }
}

TEST_F(PanelWidget, FillPanelWritesFiguresPercentagesStampAndColours) {
    load(form->model().rvBalancete(), 0);
    chooseStore(3); // Corvélo

    const auto rows = panelRows();
    for (const PanelRow& r : rows) {
        const double v = test::fixtureValue(3, balanceFieldIndex(r.field));
        TFigureLabel* l = label(r.label);
        const std::string expected = test::brazilianFigure(v);
        EXPECT_EQ(l->text().toStdString(), expected) << r.label;
        // Totals keep their design colour. Other figures turn red or black by the sign in the
        // formatted text, so the colour agrees with what is read on screen.
        const QColor colour = r.tag == kTagTotal   ? toQColor(r.colour)
                              : expected[0] == '-' ? Qt::red
                                                   : Qt::black;
        EXPECT_EQ(l->fontColour(), colour) << r.label;
        PanelPicture pic = panelPictures()[std::size_t(panelSections()[std::size_t(r.section)].picture)];
        EXPECT_EQ(l->geometry().x() + l->geometry().width(), pic.figureRight)
            << "right edge stays " << r.label;
        if (r.hasPercentage()) {
            EXPECT_EQ(label(r.percentLabel)->text().toStdString(),
                      test::brazilianFigure(test::fixtureValue(3, balanceFieldIndex(r.percentField))));
        }
    }
    EXPECT_NE(label("Label138")->fontColour(), toQColor(kTotalBlue)) << "loses its design blue";
    // The stamp comes from the record's own date and time: shift 0 gives day 10, and store
    // position 3 gives 13:43.
    EXPECT_EQ(parts->Label141->text(), QStringLiteral("Calculado em: 10/09/2019 13:43:00"));
}

// A label's underline is a line of its text colour under (nearly) the whole text; digits alone
// never fill a pixel row that far. The label is read from a picture of the whole window, where
// it paints translated to its place (a decoration drawn at the wrong place there is clipped).
bool paintsAnUnderline(const QImage& window, const QWidget& windowWidget, TFigureLabel& l) {
    // The label's place is in widget coordinates but the copy counts image pixels, so the two
    // agree only at a device pixel ratio of 1.
    const QRect place(l.mapTo(&windowWidget, QPoint(0, 0)), l.size());
    const QImage image = window.copy(place);
    // The text is measured instead of the label, whose box can be wider than its text.
    const int textWidth = QFontMetrics(l.font()).horizontalAdvance(l.text());
    const QColor ink = l.fontColour();
    for (int y = 0; y < image.height(); ++y) {
        int inked = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The channel differences are added up to allow for smoothed edges. Against red ink
            // (255, 0, 0), a pixel (240, 20, 20) differs by 55 and counts, while white differs by
            // 510.
            if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                    std::abs(c.blue() - ink.blue()) <
                60)
                ++inked;
        }
        // A text 50 pixels wide needs a row with 40 inked ones. An empty text has width 0 and
        // would pass at the first row, so the label must be filled beforehand.
        if (inked >= textWidth * 8 / 10) return true;
    }
    return false;
}

TEST_F(PanelWidget, FilledFiguresShowTheirUnderlineAndOnlyThey) {
    load(form->model().rvBalancete(), 0);
    chooseStore(3);
    const QImage window = host.grab().toImage();
    for (const PanelRow& r : panelRows()) {
        TFigureLabel* l = label(r.label);
        // A label that is hidden or partly scrolled out is not whole in the picture, and a missing
        // underline there would prove nothing.
        if (!l->isVisibleTo(&host) || !l->visibleRegion().boundingRect().contains(l->rect())) continue;
        EXPECT_EQ(paintsAnUnderline(window, host, *l), bool(r.emphasis & kUnderlined))
            << r.label << " " << l->text().toStdString();
    }
}

TEST_F(PanelWidget, ComparisonModeShowsDifferencesAndHidesPercentagesUntilSimpleAgain) {
    load(form->model().rvBalancete(), 0);
    load(form->model().rvBalancete2(), 3);
    // The mode is set before the store is chosen, because the click filters the second view only
    // in comparison mode.
    setComparing(true);
    chooseStore(5);
    for (const PanelRow& r : panelRows()) {
        const int f = balanceFieldIndex(r.field);
        // Calculation minus comparison, with shift 0 in the first view and shift 3 in the second.
        const double diff = test::fixtureValue(5, f) - test::fixtureValue(5, f, 3);
        EXPECT_EQ(label(r.label)->text().toStdString(), test::brazilianFigure(diff)) << r.label;
        if (r.hasPercentage()) {
            EXPECT_EQ(label(r.percentLabel)->text(), QString()) << r.percentLabel;
        }
    }
    // The stamp belongs to the calculation view; the comparison record of this store is dated
    // 13/09/2019.
    EXPECT_EQ(parts->Label141->text(), QStringLiteral("Calculado em: 10/09/2019 13:45:00"));

    setComparing(false);
    // Unticking with signals blocked refills nothing, so the fill is asked for directly.
    form->fillPanel();
    EXPECT_EQ(label("lf1")->text().toStdString(),
              test::brazilianFigure(test::fixtureValue(5, balanceFieldIndex("perFaturamentoBike"))));
}

TEST_F(PanelWidget, NoRecordOfTheStoreGivesZerosInBlack) {
    load(form->model().rvBalancete(), 0);
    // The records stay loaded but none passes this filter, which stands for a store without a
    // record.
    form->model().rvBalancete().setFilter("cd = 'NENHUMA'");
    form->model().rvBalancete().setFiltered(true);
    for (bool comparing : {false, true}) {
        setComparing(comparing);
        // Leaves the comparison side without a record too, so the difference is zero minus zero.
        form->model().rvBalancete2().emptyTable();
        form->fillPanel();
        for (const PanelRow& r : panelRows()) {
            EXPECT_EQ(label(r.label)->text(), QStringLiteral("0,00")) << r.label;
            if (r.tag == kTagFigure) {
                EXPECT_EQ(label(r.label)->fontColour(), QColor(Qt::black)) << r.label;
            }
            if (r.hasPercentage()) {
                EXPECT_EQ(label(r.percentLabel)->text(), comparing ? QString() : QStringLiteral("0,00"));
            }
        }
        // Date and time are both empty, so the space after the colon and the one between them
        // stand side by side.
        EXPECT_EQ(parts->Label141->text(), QStringLiteral("Calculado em:  "));
    }
}

TEST_F(PanelWidget, ClearingOperationsTouchOnlyTheirLabels) {
    load(form->model().rvBalancete(), 0);
    chooseStore(0);
    // Kept before clearing, to show afterwards that the total was left alone.
    const QString total = label("Label21")->text();
    form->clearFigures();
    EXPECT_EQ(label("Label3")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(label("Label138")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(label("Label21")->text(), total) << "tag 5 is not cleared";
    EXPECT_NE(label("lf1")->text(), QStringLiteral("0,00")) << "percentages are not figures";
    form->clearPercentages();
    // Cleared percentages become empty text, unlike cleared figures, which become 0,00.
    for (const char* p : {"lf1", "lf12", "sa1", "sa9"})
        EXPECT_EQ(label(p)->text(), QString()) << p;
    EXPECT_EQ(label("Label3")->text(), QStringLiteral("0,00"));
}

TEST_F(PanelWidget, StoreChangeRefiltersWithoutLoading) {
    DashboardModel& model = form->model();
    load(model.rvBalancete(), 0);
    load(model.rvBalancete2(), 1);
    // Choosing store 1 in comparison mode gives both views the CICLARTE filter. A later choice in
    // simple mode can then be seen to leave the second view on that old value.
    setComparing(true);
    chooseStore(1);
    setComparing(false);

    // Simple mode: only the calculation view follows the store.
    chooseStore(6);
    EXPECT_EQ(model.rvBalancete().filter(), "cd = 'OLVIRA'");
    EXPECT_EQ(model.rvBalancete2().filter(), "cd = 'CICLARTE'");
    // Filtering only hides records: all eight stores are still held, so a change of store needs no
    // new load.
    EXPECT_EQ(model.rvBalancete().storedRowCount(), 8);
    EXPECT_EQ(label("Label3")->text().toStdString(), test::brazilianFigure(test::fixtureValue(6, 4)));

    setComparing(true);
    chooseStore(7);
    EXPECT_EQ(model.rvBalancete().filter(), "cd = 'CA-TAVESSA'");
    EXPECT_EQ(model.rvBalancete2().filter(), "cd = 'CA-TAVESSA'");
    EXPECT_EQ(label("Label3")->text().toStdString(),
              test::brazilianFigure(test::fixtureValue(7, 4) - test::fixtureValue(7, 4, 1)));
}

TEST_F(PanelWidget, PrintCopiesWhatThePanelShows) {
    load(form->model().rvBalancete(), 0);
    chooseStore(3);
    {
        // The date is changed without running its handlers. The inner block ends the blocking
        // before the print button is clicked.
        const QSignalBlocker b(parts->Dt1);
        parts->Dt1->setDate(QDate(2019, 9, 19));
    }
    ui::DialogRecorder recorder;
    int previews = 0;
    // Runs for the modal dialog that printing opens and returns its result in place of a user.
    // Dialogs other than the preview are turned away uncounted.
    recorder.onModal = [&](QDialog& d) {
        auto* preview = qobject_cast<report::TfrxPreviewForm*>(&d);
        if (!preview) return int(QDialog::Rejected);
        ++previews;
        const report::Report& r = preview->report();
        EXPECT_NE(r.exportFileName.find("CORVELO"), std::string::npos) << r.exportFileName;
        // Each figure and percentage prints in the object its row names: the label's text, and
        // its colour unless the object keeps the template's.
        const report::Report design = report::Report::balanceTemplate();
        // A failed ASSERT returns from the enclosing function without a value, which the
        // int-returning handler could not compile. In this void lambda it ends the check of one
        // object, and the remaining rows are still compared.
        const auto expectPrinted = [&](std::string_view object, std::string_view labelName, bool keeps) {
            const report::ReportObject* o = r.findObject(object);
            ASSERT_NE(o, nullptr) << object;
            const TFigureLabel* l = label(labelName);
            EXPECT_EQ(QString::fromStdString(o->text), l->text()) << object << " from " << labelName;
            // An object that keeps its colour is compared with a fresh copy of the template, the
            // others with the label's present colour.
            EXPECT_EQ(o->colour,
                      keeps ? design.findObject(object)->colour : report::fromQColor(l->fontColour()))
                << object;
        };
        for (const PanelRow& row : panelRows()) {
            expectPrinted(row.reportObject, row.label, row.reportKeepsColour);
            if (row.hasPercentage())
                expectPrinted(row.percentReportObject, row.percentLabel, row.reportKeepsColour);
        }
        return int(QDialog::Rejected);
    };
    parts->SpeedButton1->click();
    EXPECT_EQ(previews, 1);
    // Ctrl+P does the same from anywhere in the dashboard.
    host.activateWindow();
    // Key shortcuts work only in the active window, so the test stops here if the host never
    // becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    parts->Dt1->setFocus();
    // The key goes to a date field, which handles typing itself, to show that the shortcut still
    // gets through. The handler above runs again and repeats its comparisons.
    QTest::keyClick(parts->Dt1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(recorder.texts(ui::DialogKind::Error).empty());
}

} // namespace
} // namespace sorvane
