/*
 * Learns from a font's laid-out texts how digits, separators and the minus sign are placed, then
 * builds glyph runs by adding up advances and kernings instead of shaping each text. The
 * constructor measures the single characters and their pairs and marks the font usable only if the
 * whole pair text agrees with them; otherwise place() gives nothing and the caller must lay the
 * text out itself. underlineAt() finds by trial drawings where the underline falls, and of() keeps
 * one instance per font key.
 */
#include "dashboard/qt/FigureGlyphs.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace sorvane {

namespace {

// The order has to match indexOf() and the length kAlphabetSize, since the tables are filled by
// position in this string.
const QString kAlphabet = QStringLiteral("0123456789.,-");

// `text` laid out on one line as a label lays it out: its glyph runs, advance and line height.
struct Laid {
    QList<QGlyphRun> runs;
    qreal width = 0, lineHeight = 0;
};
Laid layOut(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The huge width keeps the text on one line, whatever its length.
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    if (!line.isValid()) return {};
    return Laid{line.glyphRuns(), line.naturalTextWidth(), line.ascent() + line.descent()};
}

// Every ordered pair of the alphabet's characters, one after the other.
QString everyPair() {
    // With 13 characters this gives 169 pairs, or 338 characters. The pairs begin at the even
    // places, and the odd places join the end of one pair to the start of the next.
    QString s;
    const int n = int(kAlphabet.size());
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            s += QString(kAlphabet[a]) + kAlphabet[b];
    return s;
}

} // namespace

// Position of a character in kAlphabet, or -1 for one outside it, which place() takes as a reason
// to refuse the text.
int FigureGlyphs::indexOf(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c == u'.') return 10;
    if (c == u',') return 11;
    if (c == u'-') return 12;
    return -1;
}

// Every early return leaves usable_ false, so the object stays valid but place() refuses each
// text.
FigureGlyphs::FigureGlyphs(const QFont& font) : font_(font) {
    // Each character alone: one glyph, its advance.
    for (int i = 0; i < kAlphabetSize; ++i) {
        const Laid one = layOut(QString(kAlphabet[i]), font);
        if (one.runs.size() != 1 || one.runs[0].glyphIndexes().size() != 1) return;
        if (i == 0) {
            // The run of "0" becomes the template for later runs, and its position gives the start
            // and baseline that place() uses.
            reference_ = one.runs[0];
            lineHeight_ = one.lineHeight;
        }
        glyph_[std::size_t(i)] = one.runs[0].glyphIndexes()[0];
        advance_[std::size_t(i)] = one.width;
    }
    const QPointF start = reference_.positions()[0];
    // The kerning of each pair, read where the pair stands alone (even places); then every pair
    // of the text, those across two pairs as well, must stand where advance and kerning put it,
    // with the same glyphs: pairwise kerning only, no substitution.
    const QString pairs = everyPair();
    const Laid laid = layOut(pairs, font);
    if (laid.runs.size() != 1 || laid.runs[0].glyphIndexes().size() != pairs.size()) return;
    const QList<quint32> pairGlyphs = laid.runs[0].glyphIndexes();
    const QList<QPointF> pairPositions = laid.runs[0].positions();
    const auto step = [&](qsizetype i) { return pairPositions[i + 1].x() - pairPositions[i].x(); };
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const auto a = std::size_t(indexOf(pairs[i])), b = std::size_t(indexOf(pairs[i + 1]));
        // What the step between two glyphs has beyond the first one's advance: an advance of 7 and
        // a step of 6.5 give a kerning of -0.5.
        kerning_[a][b] = step(i) - advance_[a];
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto a = std::size_t(indexOf(pairs[i]));
        if (pairGlyphs[i] != glyph_[a] || pairPositions[i].y() != start.y()) return;
        if (i + 1 < pairs.size()) {
            const auto b = std::size_t(indexOf(pairs[i + 1]));
            // The comparison is exact, so a font whose spacing depends on more than the two
            // neighbours, or is rounded differently in a longer text, is left to the text layout.
            if (step(i) != advance_[a] + kerning_[a][b]) return;
        }
    }
    // And the whole text's advance is the sum of the glyphs' advances and kernings.
    if (pairPositions[0] != start ||
        laid.width != pairPositions.back().x() + advance_[std::size_t(indexOf(pairs.back()))] - start.x())
        return;
    usable_ = true;
}

// Walks the text once, moving x by the kerning with the previous character and then by the
// character's own advance. An empty text or one with a foreign character gives nullopt.
std::optional<FigureGlyphs::Placed> FigureGlyphs::place(const QString& text) const {
    if (!usable_ || text.isEmpty()) return std::nullopt;
    QList<quint32> glyphs(text.size());
    QList<QPointF> positions(text.size());
    const QPointF start = reference_.positions()[0];
    const qreal baseline = start.y();
    qreal x = start.x();
    int last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int k = indexOf(text[i]);
        if (k < 0) return std::nullopt;
        if (last >= 0) x += kerning_[std::size_t(last)][std::size_t(k)];
        glyphs[i] = glyph_[std::size_t(k)];
        positions[i] = QPointF(x, baseline);
        x += advance_[std::size_t(k)];
        last = k;
    }
    // The copy of the reference run brings the font and decorations; only glyphs and positions are
    // replaced.
    Placed placed{reference_, x - start.x()};
    placed.run.setGlyphIndexes(glyphs);
    placed.run.setPositions(positions);
    return placed;
}

// Only the latest line top is remembered, together with its result even when that is nullopt, so
// repeated calls for the same top cost no drawing.
std::optional<FigureGlyphs::Underline> FigureGlyphs::underlineAt(qreal top) const {
    if (underline_ && underline_->first == top) return underline_->second;
    std::optional<Underline> found;
    if (usable_ && font_.underline()) {
        QFont plainFont = font_;
        plainFont.setUnderline(false);
        const QString text = QStringLiteral("0,0");
        // Draws the sample with the given font on a white image. The same text drawn with and
        // without underline differs only in the pixels the underline changed.
        const auto draw = [&](const QFont& f, QPointF at) {
            QImage image(64, 32, QImage::Format_RGB32);
            image.fill(Qt::white);
            QTextLayout layout(text, f);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(1e6);
            layout.endLayout();
            QPainter p(&image);
            p.setPen(Qt::black);
            layout.draw(&p, at);
            return std::pair(image, line.naturalTextWidth());
        };
        bool same = true;
        for (qreal fraction : {0.0, 0.25, 0.5, 0.75}) {
            const QPointF at(8 + fraction, top);
            const auto [underlined, width] = draw(font_, at);
            const QImage plain = draw(plainFont, at).first;
            // The pixels the underline changed, and the band they should make.
            QRect band;
            for (int y = 0; y < underlined.height(); ++y)
                for (int x = 0; x < underlined.width(); ++x)
                    if (underlined.pixel(x, y) != plain.pixel(x, y)) band |= QRect(x, y, 1, 1);
            const qreal start = at.x() + reference_.positions()[0].x();
            // With a start of 8.25 and a width of 14.5 the edges are 8 and 22, so the band must
            // fill columns 8 to 21.
            const int left = int(std::floor(start)), right = int(std::floor(start + width));
            if (band.isEmpty() || band.left() != left || band.right() != right - 1) same = false;
            for (int y = band.top(); same && y <= band.bottom(); ++y)
                for (int x = band.left(); same && x <= band.right(); ++x)
                    same = underlined.pixel(x, y) == qRgb(0, 0, 0);
            if (!same) break;
            const Underline u{band.top(), band.height()};
            // All four fractions must give the same rows, or the band could not be described by
            // one row and height.
            if (found && (found->row != u.row || found->rows != u.rows)) same = false;
            found = u;
        }
        if (!same) found.reset();
    }
    underline_ = std::pair(top, found);
    return found;
}

// The map holds shared pointers, so the returned reference stays valid when the hash grows and
// callers may keep its address.
const FigureGlyphs& FigureGlyphs::of(const QFont& font) {
    static QHash<QString, std::shared_ptr<const FigureGlyphs>> fonts; // GUI thread only
    const QString key = font.key();
    auto found = fonts.constFind(key);
    if (found == fonts.constEnd()) found = fonts.insert(key, std::make_shared<const FigureGlyphs>(font));
    return **found;
}

} // namespace sorvane
