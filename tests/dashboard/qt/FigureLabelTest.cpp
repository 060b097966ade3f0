// The figure label paints its own text: what it paints must be what a plain QLabel with the
// same text, font, colour and size paints, whatever texts came before (it keeps earlier
// layouts), and its width must follow its text with the right edge fixed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

#include <memory>

#include "dashboard/qt/FigureGlyphs.h"
#include "dashboard/qt/PanelWidgets.h"
#include "platform/format/RegionalSettings.h"
#include "shell/StoreTable.h"
#include "tests/dashboard/BalanceFixture.h"
#include "tests/dashboard/qt/DashboardParts.h"

namespace sorvane {
namespace {

constexpr int kRight = 300, kTop = 20;

// What a widget paints over a white band of its size.
QImage painted(QWidget& w) {
    QImage image(w.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// What a QLabel of the label's text, font, colour and size paints.
QImage plainLabelImage(const TFigureLabel& l) {
    QLabel plain(l.text());
    plain.setTextFormat(Qt::PlainText);
    plain.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    plain.setFont(l.font());
    plain.setPalette(l.palette());
    plain.resize(l.size());
    return painted(plain);
}

int fittedWidth(const TFigureLabel& l) {
    return std::max(1, QFontMetrics(l.font()).horizontalAdvance(l.text()) + 2);
}

class FigureLabel : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(400, 100);
        parent.show();
        label = new TFigureLabel(&parent, kRight, kTop, kRowHeight);
    }
    void expectPaintedLikeAPlainLabel(const char* step) const {
        EXPECT_TRUE(painted(*label) == plainLabelImage(*label))
            << step << ": \"" << label->text().toStdString() << "\"";
    }
    void expectFitted(const char* step) const {
        EXPECT_EQ(label->width(), fittedWidth(*label)) << step;
        EXPECT_EQ(label->x() + label->width(), kRight) << step;
        EXPECT_EQ(label->y(), kTop) << step;
    }

    QWidget parent;
    TFigureLabel* label = nullptr;
};

TEST_F(FigureLabel, PaintsEachTextOfAFillSequenceLikeAPlainLabel) {
    // Underlined bold italic shows the decorations and the vertical placement.
    for (unsigned emphasis : {unsigned(kPlain), kBold | kUnderlined, kItalic | kUnderlined}) {
        label->setFont(panelFont(10, emphasis));
        label->setFontColour(Qt::red);
        // Cleared, figure, cleared, another figure, the first again, an empty text: the kept
        // layouts must never paint a text other than the current one.
        const struct {
            const char* text;
            bool passing;
        } steps[] = {{"1.234.567,89", false},
                     {"0,00", true},
                     {"1.234.567,89", false},
                     {"0,00", true},
                     {"-7,50", false},
                     {"1.234.567,89", false},
                     {"", false},
                     {"0,00", true},
                     {"-7,50", false},
                     {"-0.1,2-3,4.5-6,7.8-9,0", false},
                     {"98,76.54-32", false}};
        for (const auto& s : steps) {
            if (s.passing)
                label->setPassingCaption(QString::fromLatin1(s.text));
            else
                label->setCaption(QString::fromLatin1(s.text));
            EXPECT_EQ(label->text(), QString::fromLatin1(s.text));
            expectPaintedLikeAPlainLabel(s.passing ? "passing" : "caption");
            if (!s.passing) expectFitted(s.text);
        }
    }
}

TEST_F(FigureLabel, PassingCaptionKeepsAWiderLabelAndGrowsANarrowOne) {
    label->setFont(panelFont(10));
    label->setCaption(QStringLiteral("-12.345.678,90"));
    const int wide = label->width();
    label->setPassingCaption(QStringLiteral("0,00"));
    EXPECT_EQ(label->width(), wide) << "the cleared text fits in the figure's width";
    EXPECT_EQ(label->x() + label->width(), kRight);
    expectPaintedLikeAPlainLabel("cleared in the wide label");

    label->setCaption(QStringLiteral("1"));
    expectFitted("narrow figure");
    label->setPassingCaption(QStringLiteral("0,00"));
    expectFitted("the cleared text is wider than the figure");
    label->setCaption(QStringLiteral("5,00"));
    expectFitted("figure after the cleared text");
}

TEST_F(FigureLabel, FontChangeLaysTheTextOutAgain) {
    label->setFont(panelFont(10));
    label->setCaption(QStringLiteral("98.765,43"));
    expectPaintedLikeAPlainLabel("plain");
    label->setFont(panelFont(10, kBold));
    label->setCaption(QStringLiteral("98.765,43"));
    expectPaintedLikeAPlainLabel("bold, same text");
    expectFitted("bold, same text");
}

TEST_F(FigureLabel, ColourChangeKeepsThePaletteAndRepaints) {
    label->setFont(panelFont(10));
    label->setCaption(QStringLiteral("-3,00"));
    label->setFontColour(Qt::red);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    expectPaintedLikeAPlainLabel("red");
    label->setFontColour(Qt::black);
    EXPECT_EQ(label->fontColour(), QColor(Qt::black));
    expectPaintedLikeAPlainLabel("black");
}

// A figure's glyph run, put together without shaping, holds the glyphs and positions the text
// layout gives, in every font of the panel, for texts that hold every pair of the figure
// characters; other texts are left to the text layout. Underlined fonts get their underline
// drawn apart.
TEST(FigureGlyphs, PlacesFiguresWhereTheTextLayoutPutsThem) {
    const QString alphabet = QStringLiteral("0123456789.,-");
    QStringList texts{QStringLiteral("0,00"), QStringLiteral("-1.234.567,89"), QStringLiteral("7")};
    for (QChar a : alphabet) {
        QString pairs;
        for (QChar b : alphabet)
            pairs += QString(a) + b;
        texts << pairs;
    }
    std::vector<QFont> fonts{panelFont(8)};
    for (unsigned emphasis = 0; emphasis < 8; ++emphasis)
        fonts.push_back(panelFont(10, emphasis));
    for (const QFont& font : fonts) {
        const FigureGlyphs& glyphs = FigureGlyphs::of(font);
        for (const QString& text : texts) {
            const auto placed = glyphs.place(text);
            ASSERT_TRUE(placed) << "the panel's fonts place figures without shaping: "
                                << font.toString().toStdString();
            QTextLayout layout(text, font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(1e6);
            layout.endLayout();
            const QList<QGlyphRun> runs = line.glyphRuns();
            ASSERT_EQ(runs.size(), 1);
            EXPECT_EQ(placed->run.glyphIndexes(), runs[0].glyphIndexes()) << text.toStdString();
            EXPECT_EQ(placed->run.positions(), runs[0].positions()) << text.toStdString();
            EXPECT_EQ(placed->run.underline(), font.underline());
            EXPECT_EQ(placed->width, line.naturalTextWidth()) << text.toStdString();
            EXPECT_EQ(glyphs.lineHeight(), line.ascent() + line.descent());
        }
        // The underline drawn apart for the panel's underlined fonts (the labels show that it
        // lies where the text layout draws it).
        EXPECT_EQ(bool(glyphs.underlineAt((kRowHeight - glyphs.lineHeight()) / 2)), font.underline())
            << font.toString().toStdString();
        EXPECT_FALSE(glyphs.place(QStringLiteral("Label3")));
        EXPECT_FALSE(glyphs.place(QString()));
    }
}

// A dashboard in `host` with a record of every store (store 2's figures a thousand times larger).
std::unique_ptr<TFormPrincipal> openFilled(QWidget& host) {
    installRegionalSettings(RegionalSettings::brazilian());
    host.resize(1195, 690);
    host.show();
    auto form = std::make_unique<TFormPrincipal>(&host);
    TVelmoraView& view = form->model().rvBalancete();
    const auto fields = balanceFields();
    for (const Store& s : stores()) {
        view.append();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string name(fields[i].name);
            if (name == "cd")
                view.fieldByName(name).setAsString(s.code);
            else if (fields[i].type == TFieldType::Float)
                view.fieldByName(name).setAsFloat(test::fixtureValue(s.position, int(i)) *
                                                  (s.position == 2 ? 1000 : 1));
        }
        view.post();
    }
    return form;
}

// Refills with other records, as a store change does: every figure label ends fitted to its
// own text, and the painted window equals a window whose labels were written only once.
TEST(FigurePanelRefill, LabelsEndFittedAndPaintedAsAfterASingleFill) {
    QWidget hostA, hostB;
    auto refilled = openFilled(hostA);
    const test::DashboardParts refilledParts(*refilled);
    for (int store : {2, 5, 2, 6}) // large figures, then small ones, and back
        refilledParts.eLojas->item(store)->click();
    auto once = openFilled(hostB);
    const test::DashboardParts onceParts(*once);
    onceParts.eLojas->item(6)->click();

    for (const PanelRow& r : panelRows()) {
        const TFigureLabel* l = refilled->figureLabel(r.label);
        EXPECT_EQ(l->width(), fittedWidth(*l)) << r.label;
        EXPECT_EQ(l->x() + l->width(), l->rightEdge()) << r.label;
        if (r.hasPercentage()) {
            const TFigureLabel* p = refilled->figureLabel(r.percentLabel);
            EXPECT_EQ(p->width(), fittedWidth(*p)) << r.percentLabel;
        }
    }
    QApplication::processEvents();
    const QImage refilledImage = refilledParts.SCContent->grab().toImage();
    EXPECT_EQ(refilledImage, onceParts.SCContent->grab().toImage());

    // The section pictures write the labels' texts: the panel looks as it does with every label
    // painting itself, transparent over the pictures.
    for (TFigureLabel* l : refilled->findChildren<TFigureLabel*>())
        l->setBackdrop(nullptr);
    EXPECT_EQ(refilledParts.SCContent->grab().toImage(), refilledImage);
}

// What the window shows after each fill, as the event loop painted it (only the places that
// changed), is what a fresh picture of the window shows: no figure is left as it was, and no
// piece of an earlier, wider text stays behind. Same store again, store changes, large figures
// then small ones, a figure's colour alone changing, and the panel scrolled.
TEST(FigurePanelRefill, TheWindowOnScreenShowsEveryFill) {
    QWidget host;
    auto form = openFilled(host);
    const test::DashboardParts parts(*form);
    QApplication::processEvents();
    const auto expectOnScreenAsDrawn = [&](const std::string& step) {
        // The event loop gets to the changes (a change outside a fill is seen there first), then
        // paints the changed places.
        for (int pass = 0; pass < 2; ++pass)
            QApplication::processEvents();
        const QRect panel(parts.SCContent->mapTo(&host, QPoint(0, 0)), parts.SCContent->size());
        const QRect shown = panel & host.rect();
        const QImage onScreen = host.screen()->grabWindow(host.winId()).toImage().copy(shown);
        const QImage drawn = host.grab().toImage().copy(shown);
        EXPECT_TRUE(onScreen.convertToFormat(drawn.format()) == drawn) << step;
    };
    for (int store : {2, 2, 5, 2, 6, 3}) {
        parts.eLojas->item(store)->click();
        expectOnScreenAsDrawn("store " + std::to_string(store));
    }
    TFigureLabel* figure = form->figureLabel("Label3");
    figure->setFontColour(figure->fontColour() == QColor(Qt::red) ? Qt::black : Qt::red);
    expectOnScreenAsDrawn("colour of Label3");
    QScrollBar* scroll = form->findChild<QScrollArea*>(QStringLiteral("SC"))->horizontalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the panel is wider than its box";
    for (int at : {scroll->maximum() / 3, scroll->maximum(), 0}) {
        scroll->setValue(at);
        expectOnScreenAsDrawn("scrolled to " + std::to_string(at));
    }
}

} // namespace
} // namespace sorvane
