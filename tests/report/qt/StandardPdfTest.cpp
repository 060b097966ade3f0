// The project's own PDF writer checked with poppler: the page's text extracts as the
// reference text of the page, its picture is close to the reference picture, figures sit in
// their cells where poppler measures them with its own font metrics, and long texts are cut
// at their cell's edge.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "ReportTestSupport.h"
#include "platform/format/Text.h"
#include "report/model/PdfWriter.h"
#include "report/qt/QtTypes.h"
#include "tests/support/CaseName.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

namespace {

// Words of the page with their boxes in points, as poppler places them with its own font
// metrics.
std::multimap<QString, QRectF> wordBoxes(const QString& pdf) {
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The raw string needs its own delimiter because the pattern contains a parenthesis followed
    // by a quote, which would end a plain one. A literal < in a word arrives escaped, so [^<]*
    // reads the whole word.
    const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::multimap<QString, QRectF> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        // The ampersand is decoded last: done first, "&amp;lt;" would become "&lt;" and then
        // wrongly "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // A multimap, because the same word can stand in several places; callers decide what to do
        // with repeats.
        words.insert({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

constexpr double kSx = 842.0 / 297.0, kSy = 595.0 / 210.0; // points per mm on the A4 page

// Where a text of the display list should start, centre or end along the line, and where
// poppler has it.
void expectAligned(const TextItem& t, const QRectF& at, double tolerance = 0.4) {
    // Both sides measure from the top left corner, so millimetres only need scaling to points and
    // the vertical axis is not flipped.
    const double left = t.box.left * kSx, right = t.box.right() * kSx;
    const double expected = t.alignment.horizontal == HAlign::Left    ? left
                            : t.alignment.horizontal == HAlign::Right ? right
                                                                      : (left + right) / 2;
    const double measured = t.alignment.horizontal == HAlign::Left    ? at.left()
                            : t.alignment.horizontal == HAlign::Right ? at.right()
                                                                      : at.center().x();
    EXPECT_NEAR(measured, expected, tolerance);
    // Vertically the word only has to stay inside the clip box, give or take half a point; exact
    // vertical placement is checked by the faces test.
    EXPECT_GE(at.top(), t.clipBox.top * kSy - 0.5);
    EXPECT_LE(at.bottom(), t.clipBox.bottom() * kSy + 0.5);
}

} // namespace

// Takes the variant names of the golden page test and reads the same references, but does not
// rewrite them: this writer has to match pages produced by the other one.
class StandardPdfPage : public ::testing::TestWithParam<const char*> {};

TEST_P(StandardPdfPage, ExtractsAsTheReferenceTextAndLooksLikeTheReferencePicture) {
    const QString name = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    writePdf(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_") + name)), toUtf8(pdf));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), "1");
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Page size")), "842 x 595 pts (A4)");
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    // The blank after each name keeps "Helvetica " from matching the line of "Helvetica-Bold", and
    // the pattern is tied to a line start.
    for (const char* face : {"Helvetica ", "Helvetica-Bold ", "Helvetica-Oblique ", "Helvetica-BoldOblique "})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\n)%1 *Type 1 *WinAnsi").arg(QLatin1String(face)))
                        .match(fonts)
                        .hasMatch())
            << face << fonts.toStdString();

    // The same text, in the same reading order, as the page the Qt writer makes.
    EXPECT_EQ(pdfText(pdf).toStdString(),
              QString::fromUtf8(readFile(goldenPath(QStringLiteral("page_%1.txt").arg(name)))).toStdString());
    // The resolution must be the 40 dpi used for the stored picture, or the size check below
    // fails.
    const QImage picture = rasterise(pdf, dir.path(), 40);
    const QImage reference(goldenPath(QStringLiteral("page_%1.png").arg(name)));
    ASSERT_EQ(picture.size(), reference.size());
    EXPECT_LT(meanDifference(reference, picture), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Variants, StandardPdfPage, ::testing::Values("simple", "comparative"),
                         [](const auto& variant) { return test::caseName(variant.param); });

TEST(StandardPdf, TextsSitInTheirCellsAsPopplerMeasuresThem) {
    const Report report = prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    writePdf(report, toUtf8(pdf));
    const std::multimap<QString, QRectF> words = wordBoxes(pdf);
    // Stops early if hardly any words were parsed, for instance after a change in the tool's
    // output format.
    ASSERT_GT(words.size(), 300u);
    int checked = 0;
    std::map<HAlign, int> byAlignment;
    for (const DisplayItem& item : buildDisplayList(report).items) {
        const auto* t = std::get_if<TextItem>(&item);
        const QString text = t ? toQString(t->text) : QString();
        // Poppler reports single words, so a text with a blank has no box of its own, and a text
        // that occurs more than once cannot be tied to one cell. Both are skipped, as are items
        // that are not text.
        if (text.isEmpty() || text.contains(' ') || words.count(text) != 1) continue;
        SCOPED_TRACE(text.toStdString());
        expectAligned(*t, words.find(text)->second);
        ++checked;
        ++byAlignment[t->alignment.horizontal];
    }
    // These lower limits keep the test from passing when nearly everything is skipped, or when one
    // alignment is hardly covered.
    EXPECT_GT(checked, 150);
    EXPECT_GT(byAlignment[HAlign::Left], 20);
    EXPECT_GT(byAlignment[HAlign::Right], 100);
}

TEST(StandardPdf, EveryFaceAndAlignmentPlacesItsTextWherePopplerMeasuresIt) {
    DisplayList list;
    list.sheet = {297, 210};
    const HAlign hs[] = {HAlign::Left, HAlign::Center, HAlign::Right};
    const VAlign vs[] = {VAlign::Top, VAlign::Center, VAlign::Bottom};
    std::map<QString, TextItem> placed;
    int i = 0;
    for (const char* family : {"Arial", "Arial Narrow"})
        for (const int style : {0, 1, 2, 3})
            for (const HAlign h : hs)
                for (const VAlign v : vs) {
                    TextItem t;
                    // 2 families x 4 styles x 3 x 3 alignments make 72 boxes in 6 columns and 12
                    // rows. The last one, i = 71, starts at 240 mm and 186 mm and ends at 284 mm
                    // and 200 mm, inside the sheet.
                    t.box = {10.0 + (i % 6) * 46, 10.0 + (i / 6) * 16, 44, 14};
                    t.clipBox = t.box;
                    t.font = {family, 9.0 + i % 4, (style & 1) != 0, (style & 2) != 0};
                    t.alignment = {h, v};
                    // Without blanks, poppler can return the text as one word, and the number
                    // makes it unique as a map key. Parentheses delimit strings in PDF and accents
                    // lie outside ASCII, so both encodings are exercised. The increment comes
                    // after the last use of i in this pass.
                    t.text = "Ação{Wj}(" + std::to_string(i++) + ")é";
                    placed[toQString(t.text)] = t;
                    list.items.push_back(t);
                }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("faces.pdf"));
    writeBytes(toUtf8(pdf), pdfDocument(list, "faces"));
    const std::multimap<QString, QRectF> words = wordBoxes(pdf);
    // Equal counts show that no text was split into several words, merged with a neighbour or
    // lost.
    EXPECT_EQ(words.size(), placed.size());
    for (const auto& [text, t] : placed) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(words.count(text), 1u);
        const QRectF at = words.find(text)->second;
        expectAligned(t, at);
        // The line's top, middle or bottom meets the box's.
        const double top = t.box.top * kSy, bottom = t.box.bottom() * kSy;
        // The slack grows with the font, from 2.7 points at size 9 to 3.6 at size 12. The box is
        // 14 mm, about 39.7 points, high, so a wrong vertical alignment misses by much more.
        const double slack = t.font.pointSize * 0.3;
        const double gap = t.alignment.vertical == VAlign::Top      ? at.top() - top
                           : t.alignment.vertical == VAlign::Bottom ? bottom - at.bottom()
                                                                    : at.center().y() - (top + bottom) / 2;
        EXPECT_LT(std::abs(gap), slack);
    }
}

TEST(StandardPdf, LongTextsAreCutAtTheirCellsEdge) {
    Report r = prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple")));
    for (ReportObject& o : r.objects)
        if (o.kind == ObjectKind::Text) o.text = std::string(300, 'W') + " palavra seguinte";
    for (const char* name : {"Memo220", "Memo222"}) {
        // The cells between the overlong neighbours are emptied, so that ink in their area means a
        // text was not cut.
        r.object(name).text.clear();
        r.object(name).fill = Colour();
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    writePdf(r, toUtf8(pdf));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), "1");
    const int dpi = 100;
    // The picture is made by poppler from the written file, so it shows whether the clipping
    // stored in the PDF takes effect.
    const QImage img = rasterise(pdf, dir.path(), dpi);
    const auto px = [&](double mm) { return int(mm / 25.4 * dpi); };
    const RectMm area = r.printableArea();
    // Gap between Memo48 (ends at 90.91 mm) and Memo185 (starts at 168.06 mm), heading rows.
    EXPECT_TRUE(regionIsWhite(img, QRect(QPoint(px(area.left + 92), px(area.top + 7)),
                                         QPoint(px(area.left + 166), px(area.top + 13)))));
    const RectMm row2 = r.findObject("Memo220")->rect.united(r.findObject("Memo222")->rect);
    EXPECT_TRUE(regionIsWhite(
        img, QRect(QPoint(px(area.left + row2.left + 0.5), px(area.top + row2.top + 0.5)),
                   QPoint(px(area.left + row2.right() - 0.5), px(area.top + row2.bottom() - 0.5)))));
}

TEST(StandardPdf, TheWidthTablesAgreeWithPopplersMetricsForEveryCharacter) {
    // Every printable WinAnsi character of each face, six to a word, each word right-aligned
    // at 20 points: a width off by three thousandths of the size moves its end 0.06 pt.
    DisplayList list;
    list.sheet = {297, 210};
    std::string printable;
    // Leaves out the delete code, the five codes Windows-1252 does not assign, the no-break space
    // and the soft hyphen. Of the 223 codes from 33 to 255, 215 remain.
    for (int code = 33; code < 256; ++code)
        if (code != 127 && code != 129 && code != 141 && code != 143 && code != 144 && code != 157 &&
            code != 160 && code != 173)
            printable += char(code);
    std::vector<TextItem> placed;
    // 215 characters give 36 words per style, the last with 5 characters, so 144 words in 24 rows.
    // The last row starts at 3 + 23 x 8.5 = 198.5 mm and ends at 206.5 mm, within the sheet.
    for (int style = 0; style < 4; ++style)
        for (std::size_t at = 0; at < printable.size(); at += 6) {
            const int i = int(placed.size());
            TextItem t;
            t.box = {5.0 + (i % 6) * 48, 3.0 + (i / 6) * 8.5, 44, 8};
            t.clipBox = t.box;
            t.font = {"Arial", 20.0, (style & 1) != 0, (style & 2) != 0};
            t.alignment = {HAlign::Right, VAlign::Center};
            // Cut while each character is still one byte and converted afterwards; cutting UTF-8
            // by bytes could split a character.
            t.text = windows1252ToUtf8(printable.substr(at, 6));
            placed.push_back(t);
            list.items.push_back(t);
        }
    ASSERT_LE(placed.back().box.bottom(), 210.0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("widths.pdf"));
    writeBytes(toUtf8(pdf), pdfDocument(list, "widths"));
    const std::multimap<QString, QRectF> words = wordBoxes(pdf);
    for (const TextItem& t : placed) {
        const QString text = toQString(t.text);
        SCOPED_TRACE(text.toStdString() + (t.font.bold ? " bold" : "") + (t.font.italic ? " italic" : ""));
        auto [from, to] = words.equal_range(text);
        // Fails if poppler broke the word apart or decoded a character differently.
        ASSERT_NE(from, to);
        // A word may appear in the upright and the oblique face: take the one in this box.
        QRectF best = from->second;
        // The same six characters in the next style come 36 places later, which is the same column
        // six rows down, so only the height can tell them apart. Rows lie 8.5 mm, about 24 points,
        // apart.
        for (auto it = from; it != to; ++it)
            if (std::abs(it->second.center().y() - t.box.top * kSy - t.box.height * kSy / 2) <
                std::abs(best.center().y() - t.box.top * kSy - t.box.height * kSy / 2))
                best = it->second;
        // Placed at the box's right edge minus our width, it ends there by poppler's.
        EXPECT_NEAR(best.right(), t.box.right() * kSx, 0.05);
    }
}
