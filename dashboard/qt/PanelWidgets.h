#pragma once
// The figure panel's widgets, built from the panel table: the six section pictures drawn by
// the program, the 145 figure labels, the 21 percentage labels and the "(%)" note, all placed
// on the scroll box's client.
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTextLayout>

#include <array>
#include <memory>
#include <optional>

#include "dashboard/model/PanelTable.h"
#include "dashboard/qt/FigureGlyphs.h"
#include "dashboard/qt/SectionPicture.h"

namespace sorvane {

QColor toQColor(Rgb c);

// The panel's font: Calibri, with its metric match Carlito where Calibri is not installed.
QFont panelFont(int pointSize, unsigned emphasis = kPlain);

// One section picture (index into panelPictures()) at its design size: heading bars with the
// white bold titles, alternating white and light grey bands, captions with their indentation,
// blue bold "Total Geral" captions, bold captions of bold figures.
QImage drawSectionPicture(int picture);

// A label whose right edge stays where it was put whatever the width of its text, with a tag
// number and, for the linked figures, a click signal. A panel fill writes every label twice
// (cleared, then its figure), so the label lays its text out once per text: the last two
// laid-out texts are kept (a refill of the same record, or the cleared text, costs no layout),
// and there are no size hints or relayouts. A label lying on a section picture is written by the
// picture (see TSectionPicture) and left out of the window's paint; a label on its own paints
// its text itself, on a transparent background.
// text() and the palette's WindowText colour stay what readers of a QLabel expect.
class TFigureLabel : public QLabel {
    Q_OBJECT
public:
    TFigureLabel(QWidget* parent, int right, int top, int height);
    ~TFigureLabel() override;
    // Sets the text and keeps the right edge in place; the label takes the width of its text.
    void setCaption(const QString& text);
    // The same for a text shown only until the next setCaption (the cleared panel): the label
    // keeps its width where the text fits, so a refill moves no geometry. What is painted is
    // the same, the text being drawn against the right edge on a transparent label.
    void setPassingCaption(const QString& text);
    // The section picture under the label (a sibling), which writes the label's text over its
    // own pixels from now on; null: the label paints itself again.
    void setBackdrop(TSectionPicture* picture);
    // Writes the text as the label shows it, the label's top left corner at `topLeft`.
    void drawText(QPainter& p, QPoint topLeft);
    void setFontColour(QColor c);
    QColor fontColour() const;
    int tag() const { return tag_; }
    void setTag(int tag);
    int rightEdge() const { return right_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A text ready to paint: its glyph run put together from the font's figure glyphs (with the
    // underline drawn apart), or, for other texts, its text layout.
    struct Layout {
        QString text;
        std::optional<QGlyphRun> run;
        std::optional<FigureGlyphs::Underline> underline;
        std::unique_ptr<QTextLayout> glyphs;
        qreal width = 0, top = 0; // advance; top of the line, centred in the row
        bool valid = false;
    };
    void layOut(Layout& l, const QString& text);
    void putCaption(const QString& text, bool shrink);
    // Tells the picture that writes the label that it may show something else.
    void changed(bool relaidOut = false);

    int right_, top_, height_;
    int tag_ = 0;
    bool pressed_ = false;
    QPointer<TSectionPicture> backdrop_;
    const FigureGlyphs* glyphs_ = nullptr; // the font's figure glyphs, once looked up
    Layout shown_, previous_;
};

struct PanelWidgets {
    std::array<TSectionPicture*, 6> pictures{};                // in panelPictures() order
    std::array<TFigureLabel*, kPanelRowCount> figures{};       // in panelRows() order
    std::array<TFigureLabel*, kPercentageCount> percentages{}; // lf1..lf12, sa1..sa9
    QLabel* Label4 = nullptr;                                  // "(%)" after Endividamento
};

// Builds the panel on `content` (the scroll box's client), sized to the five columns. Figure
// and percentage labels show nothing until the first fill.
PanelWidgets buildPanel(QWidget* content);

} // namespace sorvane
