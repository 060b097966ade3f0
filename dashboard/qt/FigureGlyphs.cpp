#include "dashboard/qt/FigureGlyphs.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QTextLayout>

#include <memory>

namespace sorvane {

namespace {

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
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    if (!line.isValid()) return {};
    return Laid{line.glyphRuns(), line.naturalTextWidth(), line.ascent() + line.descent()};
}

// Every ordered pair of the alphabet's characters, one after the other.
QString everyPair() {
    QString s;
    const int n = int(kAlphabet.size());
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            s += QString(kAlphabet[a]) + kAlphabet[b];
    return s;
}

} // namespace

int FigureGlyphs::indexOf(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c == u'.') return 10;
    if (c == u',') return 11;
    if (c == u'-') return 12;
    return -1;
}

FigureGlyphs::FigureGlyphs(const QFont& font) {
    // Each character alone: one glyph, its advance.
    for (int i = 0; i < kAlphabetSize; ++i) {
        const Laid one = layOut(QString(kAlphabet[i]), font);
        if (one.runs.size() != 1 || one.runs[0].glyphIndexes().size() != 1) return;
        if (i == 0) {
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
        kerning_[a][b] = step(i) - advance_[a];
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto a = std::size_t(indexOf(pairs[i]));
        if (pairGlyphs[i] != glyph_[a] || pairPositions[i].y() != start.y()) return;
        if (i + 1 < pairs.size()) {
            const auto b = std::size_t(indexOf(pairs[i + 1]));
            if (step(i) != advance_[a] + kerning_[a][b]) return;
        }
    }
    // And the whole text's advance is the sum of the glyphs' advances and kernings.
    if (pairPositions[0] != start ||
        laid.width != pairPositions.back().x() + advance_[std::size_t(indexOf(pairs.back()))] - start.x())
        return;
    usable_ = true;
}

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
    Placed placed{reference_, x - start.x()};
    placed.run.setGlyphIndexes(glyphs);
    placed.run.setPositions(positions);
    return placed;
}

const FigureGlyphs& FigureGlyphs::of(const QFont& font) {
    static QHash<QString, std::shared_ptr<const FigureGlyphs>> fonts; // GUI thread only
    const QString key = font.key();
    auto found = fonts.constFind(key);
    if (found == fonts.constEnd()) found = fonts.insert(key, std::make_shared<const FigureGlyphs>(font));
    return **found;
}

} // namespace sorvane
