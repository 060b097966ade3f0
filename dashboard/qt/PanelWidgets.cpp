/*
 * Builds the figure panel: pictures with the fixed headings, captions and bands, and over them the
 * labels that carry the figures. A label keeps its text laid out, preferably as a glyph run from
 * FigureGlyphs, and holds its right edge in place while its width follows the text. With a
 * backdrop attached it does not paint itself but reports its changes to that picture. buildPanel()
 * creates the pictures first, then walks the panel rows to place and style the labels.
 */
#include "dashboard/qt/PanelWidgets.h"

#include "dashboard/qt/FigureGlyphs.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace sorvane {

namespace {

QString qs(std::string_view s) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A fixed width for the "(%)" label, not measured from its text.
constexpr int kPercentWidthGuess = 40;

} // namespace

QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

QFont panelFont(int pointSize, unsigned emphasis) {
    QFont f(QStringLiteral("Calibri"), pointSize);
    // Carlito takes over where Calibri is not installed.
    f.setFamilies({QStringLiteral("Calibri"), QStringLiteral("Carlito")});
    f.setBold((emphasis & kBold) != 0);
    f.setUnderline((emphasis & kUnderlined) != 0);
    f.setItalic((emphasis & kItalic) != 0);
    return f;
}

// Paints what never changes with the figures. The index is not checked, so it must be a valid
// position in panelPictures().
QImage drawSectionPicture(int picture) {
    const PanelPicture& pic = panelPictures()[std::size_t(picture)];
    QImage image(pic.width, pic.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QFont heading = panelFont(10, kBold);
    for (const PanelSection& s : panelSections()) {
        if (s.picture != picture) continue;
        const int top = sectionTop(s.id);
        const QRect bar(0, top, pic.width, kHeadingHeight);
        p.fillRect(bar, toQColor(s.heading));
        p.setFont(heading);
        p.setPen(Qt::white);
        p.drawText(bar, Qt::AlignCenter, qs(s.title));
    }

    const auto rows = panelRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PanelRow& r = rows[i];
        if (panelSections()[std::size_t(r.section)].picture != picture) continue;
        const QRect band(0, rowTopInPicture(int(i)), pic.width, kRowHeight);
        // The position counts within the section, so each section starts with a white row and the
        // odd positions are grey.
        p.fillRect(band, rowPositionInSection(int(i)) % 2 ? toQColor(kBandGrey) : QColor(Qt::white));
        const bool bold = r.totalCaption() || (r.emphasis & kBold);
        p.setFont(panelFont(10, bold ? kBold : kPlain));
        p.setPen(r.totalCaption() ? toQColor(kTotalBlue) : QColor(Qt::black));
        const QRect text = band.adjusted(kCaptionLeft + r.indent * kIndentStep, 0, 0, 0);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, qs(r.caption));
    }

    // A thin frame around each section keeps the bands apart from the white between them.
    p.setPen(QColor(200, 200, 200));
    for (const PanelSection& s : panelSections()) {
        if (s.picture != picture) continue;
        int count = 0;
        for (const PanelRow& r : rows)
            count += r.section == s.id;
        // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so both are reduced by 1 to keep the frame inside.
        p.drawRect(QRect(0, sectionTop(s.id), pic.width - 1, kHeadingHeight + count * kRowHeight - 1));
    }
    return image;
}

// ---------------------------------------------------------------------------------------------

TFigureLabel::TFigureLabel(QWidget* parent, int right, int top, int height)
    : QLabel(parent), right_(right), top_(top), height_(height) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
}

// The picture must forget the label before it is gone, or it would keep a dangling pointer.
TFigureLabel::~TFigureLabel() {
    if (backdrop_) backdrop_->removeFigure(this);
}

// Fills the layout in one of two ways: a glyph run with an optional underline band, or a
// QTextLayout. The other one is reset each time, because drawText() chooses by whether a run is
// present.
void TFigureLabel::layOut(Layout& l, const QString& text) {
    l.text = text;
    l.valid = true;
    if (!glyphs_) glyphs_ = &FigureGlyphs::of(font());
    const FigureGlyphs& figureGlyphs = *glyphs_;
    // Centres the line in the label: a height of 18 and a line of 15 give a top of 1.5.
    const qreal top = (height_ - figureGlyphs.lineHeight()) / 2;
    // An underlined figure's glyph run goes without its underline, which is drawn apart where
    // the text layout draws it (see FigureGlyphs::underlineAt); a font whose underline cannot be
    // drawn so keeps the text layout.
    const auto underline = font().underline() ? figureGlyphs.underlineAt(top) : std::nullopt;
    // An underlined font without a known band skips place() altogether, since its run would have
    // to be drawn without an underline.
    if (auto placed = font().underline() && !underline ? std::nullopt : figureGlyphs.place(text)) {
        l.run = std::move(placed->run);
        l.run->setUnderline(false);
        l.underline = underline;
        l.glyphs.reset();
        l.width = placed->width;
        l.top = top;
        return;
    }
    l.underline.reset();
    l.run.reset();
    l.glyphs = std::make_unique<QTextLayout>(text, font());
    l.glyphs->setCacheEnabled(true); // keeps the shaped glyphs for every paint
    l.glyphs->beginLayout();
    QTextLine line = l.glyphs->createLine();
    if (line.isValid()) {
        line.setLineWidth(1e6);
        l.width = line.naturalTextWidth();
        l.top = (height_ - (line.ascent() + line.descent())) / 2; // as the label centred it
    } else {
        l.width = 0;
        l.top = 0;
    }
    l.glyphs->endLayout();
}

// Sets the text and fits the box to it, narrower or wider.
void TFigureLabel::setCaption(const QString& text) {
    putCaption(text, true);
}

// Sets the text but lets the box only grow while it stands in its place, so a series of quick
// changes does not resize it back and forth.
void TFigureLabel::setPassingCaption(const QString& text) {
    putCaption(text, false);
}

void TFigureLabel::putCaption(const QString& text, bool shrink) {
    if (!shown_.valid || text != shown_.text) {
        // Two layouts are kept, so going from A to B and back to A finds A in previous_ and lays
        // nothing out. If the swapped-in one does not match either, it is overwritten and the text
        // just shown stays in previous_.
        std::swap(shown_, previous_);
        if (!shown_.valid || text != shown_.text) layOut(shown_, text);
    }
    bool change = false;
    if (text != QLabel::text()) {
        setText(text);
        change = true;
    }
    // A text width of 41.3 gives a box of 43, and an empty text one of 2.
    int w = std::max(1, qRound(shown_.width) + 2);
    // The old width counts only if the label already stands at its top and right edge; otherwise
    // the box is placed afresh.
    if (!shrink && y() == top_ && x() + width() == right_) w = std::max(w, width());
    if (width() != w || x() != right_ - w || y() != top_) {
        // The left edge moves and the right edge stays: with right_ at 300 a width of 43 puts x at
        // 257.
        setGeometry(right_ - w, top_, w, height_);
        change = true;
    }
    if (change) changed();
}

// Moves the label from one picture to another. Passing null takes it off its picture and lets it
// paint itself again.
void TFigureLabel::setBackdrop(TSectionPicture* picture) {
    if (backdrop_ == picture) return;
    if (backdrop_) backdrop_->removeFigure(this);
    backdrop_ = picture;
    // Written by the picture, the label itself is left out of the window's paint.
    setUpdatesEnabled(picture == nullptr);
    if (picture) picture->addFigure(this);
}

// Passes a change on to the picture, if there is one; relaidOut tells it that the stored layouts
// are no longer valid.
void TFigureLabel::changed(bool relaidOut) {
    if (backdrop_) backdrop_->figureChanged(this, relaidOut);
}

// Writes the text with the label's corner at topLeft in the painter's coordinates, so the same
// code serves the label's own paint and a painter of a larger surface.
void TFigureLabel::drawText(QPainter& p, QPoint topLeft) {
    // Catches a font change, which clears the layouts, and a text set without going through
    // putCaption().
    if (!shown_.valid || shown_.text != text()) layOut(shown_, text());
    // The glyph run and the text layout carry their font; the pen gives the colour.
    const QColor colour = fontColour();
    if (p.pen().color() != colour) p.setPen(colour);
    const QPointF origin(topLeft.x() + width() - shown_.width, topLeft.y() + shown_.top);
    if (!shown_.run) {
        shown_.glyphs->draw(&p, origin);
        return;
    }
    p.drawGlyphRun(origin, *shown_.run);
    if (const auto& u = shown_.underline) {
        // These edges are rounded down just as underlineAt() checked them, so the band matches the
        // one the text layout draws.
        const qreal start = origin.x() + shown_.run->positions().constFirst().x();
        const int left = int(std::floor(start)), right = int(std::floor(start + shown_.width));
        p.fillRect(QRect(left, topLeft.y() + u->row, right - left, u->rows), colour);
    }
}

void TFigureLabel::paintEvent(QPaintEvent*) {
    if (backdrop_) return; // the picture under the label writes its text
    QPainter p(this);
    drawText(p, QPoint(0, 0));
}

void TFigureLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Both layouts were made with the old font, and glyphs_ points to its tables; the next
        // layOut() fetches those of the new font.
        shown_.valid = previous_.valid = false;
        glyphs_ = nullptr;
        changed(true);
    }
    if (event->type() == QEvent::PaletteChange) changed();
    QLabel::changeEvent(event);
}

void TFigureLabel::showEvent(QShowEvent* event) {
    changed();
    QLabel::showEvent(event);
}

void TFigureLabel::hideEvent(QHideEvent* event) {
    changed();
    QLabel::hideEvent(event);
}

// Setting the palette raises a PaletteChange event, and changeEvent() reports the new colour from
// there.
void TFigureLabel::setFontColour(QColor c) {
    if (fontColour() == c) return;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

QColor TFigureLabel::fontColour() const {
    return palette().color(QPalette::WindowText);
}

void TFigureLabel::setTag(int tag) {
    tag_ = tag;
    // The tag is also kept as a dynamic property, which can be read from a plain QObject.
    setProperty("Tag", tag);
}

void TFigureLabel::mousePressEvent(QMouseEvent* event) {
    // A press of another button clears the flag, so a left click interrupted that way does not
    // count.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TFigureLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left button pressed and released within the label; dragging out before
    // letting go cancels it.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}

// ---------------------------------------------------------------------------------------------

PanelWidgets buildPanel(QWidget* content) {
    PanelWidgets w;
    content->resize(kContentWidth, kContentHeight);

    // Pictures first, so the labels lie over them.
    const auto pictures = panelPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto* pic = new TSectionPicture(content, drawSectionPicture(int(i)));
        pic->setObjectName(qs(pictures[i].name));
        pic->setGeometry(pictures[i].left, pictures[i].top, pictures[i].width, pictures[i].height);
        w.pictures[i] = pic;
    }

    const auto rows = panelRows();
    // Figures are stored under their row index, but percentages are packed: p advances only on
    // rows that have one.
    std::size_t p = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PanelRow& r = rows[i];
        const int picture = panelSections()[std::size_t(r.section)].picture;
        const PanelPicture& pic = pictures[std::size_t(picture)];
        TSectionPicture* backdrop = w.pictures[std::size_t(picture)];
        const int top = rowTop(int(i));

        auto* label = new TFigureLabel(content, pic.figureRight, top, kRowHeight);
        // Attached before the styling, so the changes made below already reach the picture.
        label->setBackdrop(backdrop);
        label->setObjectName(qs(r.label));
        // The font comes before the caption, because setCaption() measures the text with the font
        // in force.
        label->setFont(panelFont(10, r.emphasis));
        label->setTag(r.tag);
        label->setFontColour(toQColor(r.colour));
        if (r.linked()) {
            label->setCursor(Qt::PointingHandCursor);
            label->setToolTip(QStringLiteral("Clique para ver o detalhamento"));
        }
        label->setCaption(QString()); // nothing until the first fill
        w.figures[i] = label;

        if (r.hasPercentage()) {
            auto* perc = new TFigureLabel(content, pic.percentRight, top, kRowHeight);
            perc->setBackdrop(backdrop);
            perc->setObjectName(qs(r.percentLabel));
            perc->setFont(panelFont(8));
            perc->setFontColour(toQColor(kPercentPurple));
            perc->setCaption(QString());
            // The checked access throws if the rows hold more percentages than there are places
            // for.
            w.percentages.at(p++) = perc;
        }

        if (r.label == "Label115") { // Endividamento: "(%)" follows its caption
            const QFontMetrics fm(panelFont(10, r.emphasis & kBold));
            // The label is a child of the content, not of the picture, so the picture's left edge
            // is added to the caption's offset. The metrics use the caption's weight, since bold
            // text is wider.
            const int left =
                pic.left + kCaptionLeft + r.indent * kIndentStep + fm.horizontalAdvance(qs(r.caption)) + 3;
            w.Label4 = new QLabel(QStringLiteral("(%)"), content);
            w.Label4->setObjectName(QStringLiteral("Label4"));
            w.Label4->setFont(panelFont(10));
            w.Label4->setGeometry(left, top, kPercentWidthGuess, kRowHeight);
        }
    }
    return w;
}

} // namespace sorvane
