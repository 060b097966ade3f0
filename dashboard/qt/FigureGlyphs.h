#pragma once
// Placing a figure's text without shaping it. Figures are written with a small alphabet (digits,
// the two separators and the minus sign); for one font the glyph and advance of each of its
// characters, and the kerning of each pair of them, are taken once from laid-out texts, and a
// figure's glyph run is then put together from them. That gives the positions the text layout
// gives as long as the font only kerns pairs and substitutes no glyphs among these characters,
// which is checked once per font over a text holding every pair; a font that does more, and any
// other character, leave the text to the text layout.
#include <QFont>
#include <QGlyphRun>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace sorvane {

class FigureGlyphs {
public:
    explicit FigureGlyphs(const QFont& font);

    // The glyph run of `text` with its baseline at y = 0 and its first glyph at x = 0, and its
    // advance; nullopt when the text cannot be placed this way.
    struct Placed {
        QGlyphRun run;
        qreal width = 0;
    };
    std::optional<Placed> place(const QString& text) const;
    // Ascent plus descent of the line such a text is laid out on.
    qreal lineHeight() const { return lineHeight_; }

    // The underline of an underlined font, which a glyph run does not draw where the text layout
    // does once it is painted at its place in a window. The text layout draws it as a solid band
    // of `rows` pixel rows from `row` (counted from the whole pixel above a line whose top lies at
    // `top`), across the pixel columns from the text's start to its end; that is checked once
    // per font and line top against texts the text layout draws at several fractions of a pixel.
    // nullopt: the font's underline is not drawn that way, the text layout draws it.
    struct Underline {
        int row = 0, rows = 0;
    };
    std::optional<Underline> underlineAt(qreal top) const;

    // The glyphs of the font in `font` (kept per font for the life of the process).
    static const FigureGlyphs& of(const QFont& font);

private:
    static constexpr int kAlphabetSize = 13;
    static int indexOf(QChar c);

    QFont font_;
    bool usable_ = false;
    mutable std::optional<std::pair<qreal, std::optional<Underline>>> underline_; // for one line top
    QGlyphRun reference_; // font and decorations of the runs made
    qreal lineHeight_ = 0;
    std::array<quint32, kAlphabetSize> glyph_{};
    std::array<qreal, kAlphabetSize> advance_{};
    std::array<std::array<qreal, kAlphabetSize>, kAlphabetSize> kerning_{}; // [first][second]
};

} // namespace sorvane
