// The prepared page of fixed dashboard states rendered to PDF: its extracted text and,
// loosely, its picture against golden references; the one-page and clipping rules.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "report/qt/Exports.h"
#include "report/qt/Painter.h"
#include "tests/support/CaseName.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

// Each parameter names a variant and so picks its input and its references: "simple" loads
// dashboard_simple and is compared with page_simple.txt and page_simple.png.
class GoldenPage : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenPage, PdfTextAndPictureMatchTheReference) {
    const QString name = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    exportPdf(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_") + name)), pdf);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), "1");

    const QString text = pdfText(pdf);
    // At 40 dpi a landscape A4 sheet is only about 468 x 331 pixels, so small differences along
    // glyph edges largely average out.
    const QImage picture = rasterise(pdf, dir.path(), 40);
    ASSERT_FALSE(picture.isNull());
    const QString textGolden = goldenPath(QStringLiteral("page_%1.txt").arg(name));
    const QString pictureGolden = goldenPath(QStringLiteral("page_%1.png").arg(name));
    // An update run stores what was just rendered and returns before the comparisons. A null
    // picture has already stopped the test above, so it cannot replace the reference.
    if (updatingGolden()) {
        writeFile(textGolden, text.toUtf8());
        picture.save(pictureGolden);
        return;
    }
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(readFile(textGolden)).toStdString());
    const QImage reference(pictureGolden);
    // meanDifference walks both images by the size of the first, so the sizes must agree before it
    // is called. A reference that cannot be loaded has an empty size and also stops here.
    ASSERT_EQ(reference.size(), picture.size());
    EXPECT_LT(meanDifference(reference, picture), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Variants, GoldenPage, ::testing::Values("simple", "comparative"),
                         [](const auto& variant) { return test::caseName(variant.param); });

TEST(GoldenPage, TheReferencesDifferBetweenTheVariants) {
    // Guards against references rewritten from the same input.
    EXPECT_NE(readFile(goldenPath(QStringLiteral("page_simple.txt"))),
              readFile(goldenPath(QStringLiteral("page_comparative.txt"))));
}

TEST(RenderedPage, AlwaysOnePageAndLongTextsAreClippedNotWrapped) {
    Report r = prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple")));
    for (ReportObject& o : r.objects)
        if (o.kind == ObjectKind::Text)
            o.text = std::string(300, 'W') + " palavra seguinte que quebraria a linha";
    // Row 2 of the stock group (Memo220, Memo222) is emptied: neither a wrapped line of
    // row 1 nor an overflow of its neighbours may reach it.
    for (const char* name : {"Memo220", "Memo222"}) {
        // Text and fill are both reset, so ink found in this row later has come from a neighbour.
        r.object(name).text.clear();
        r.object(name).fill = Colour();
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    exportPdf(r, pdf);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), "1");

    const double dpi = 100;
    const QImage img = renderImage(r, dpi);
    // Truncates to whole pixels: 92 mm at 100 dpi is 362.2, giving pixel 362.
    const auto px = [&](double mm) { return int(mm / 25.4 * dpi); };
    // Object rectangles count from the corner of the printable area while the image shows the
    // whole sheet, hence the added area.left and area.top.
    const RectMm area = r.printableArea();
    // Gap between Memo48 (ends at 90.91 mm) and Memo185 (starts at 168.06 mm), heading rows.
    EXPECT_TRUE(regionIsWhite(img, QRect(QPoint(px(area.left + 92), px(area.top + 7)),
                                         QPoint(px(area.left + 166), px(area.top + 13)))));
    // The region is drawn in by 0.5 mm, about 2 pixels, on each side, so that lines along the
    // cells' edges do not count as overflow.
    const RectMm row2 = r.findObject("Memo220")->rect.united(r.findObject("Memo222")->rect);
    EXPECT_TRUE(regionIsWhite(
        img, QRect(QPoint(px(area.left + row2.left + 0.5), px(area.top + row2.top + 0.5)),
                   QPoint(px(area.left + row2.right() - 0.5), px(area.top + row2.bottom() - 0.5)))));
}

TEST(RenderedPage, FooterPrintsInFull) {
    const Report r = prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("f.pdf"));
    exportPdf(r, pdf);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Impresso em: 19/09/2019 14:05:09"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Calculado em: 19/09/2019 08:15:00")));
}

TEST(RenderedPage, ImagesOfAnyResolutionShowTheSameSheet) {
    const Report r = prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple")));
    const QImage low = renderImage(r, 50);
    // Scaled to exactly the low picture's size, because meanDifference needs equal sizes.
    const QImage high =
        renderImage(r, 200).scaled(low.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // At 50 dpi, 297 mm is 584.6 pixels and 210 mm is 413.4, each rounded to the nearest.
    EXPECT_EQ(low.size(), QSize(585, 413));
    EXPECT_LT(meanDifference(low, high), 10.0);
}
