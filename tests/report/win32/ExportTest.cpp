// The Windows build's five exports, checked in the files they write by the tools a person
// would use: pdfinfo and pdftotext for the PDF (one A4 landscape page, every text of the page
// extractable), unzip and xmllint for the workbook's cells, xmllint for HTML and XML, and the
// Windows Imaging Component for the JPEG's size, resolution and picture.
#include <gtest/gtest.h>

#include <objbase.h>
#include <wincodec.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "platform/format/RegionalSettings.h"
#include "platform/ui/WideText.h"
#include "report/model/SheetLayout.h"
#include "report/win32/Exports.h"
#include "report/win32/PageImage.h"
#include "tests/report/ReportFixtures.h"
#include "tests/report/win32/support/Win32TestSupport.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

namespace {

// Drops all white space. The tools may break lines or space words differently from the page, so
// both the text searched and the text sought pass through here: "Total Geral" is looked for as
// "TotalGeral".
std::string squashed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// A newline at the end adds no empty last line, and an empty text gives no lines at all; an empty
// line in the middle is kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The texts printed on the page: every text object that holds one.
std::vector<const ReportObject*> printedTexts(const Report& report) {
    // The pointers lead into the report's own objects, so the report must outlive the list and its
    // objects must not be added to or removed meanwhile.
    std::vector<const ReportObject*> out;
    for (const ReportObject& o : report.objects)
        if (o.kind == ObjectKind::Text && !o.text.empty()) out.push_back(&o);
    return out;
}

// Prepares a fresh report and folder for each test, so no test sees another's files.
class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the report is prepared, so the preparation runs under Brazilian
        // settings whatever the machine uses.
        installRegionalSettings(RegionalSettings::brazilian());
        report = prepareReport(loadDashboardFixture("dashboard_simple"));
    }
    // Writes the report in one format and returns the path. The suffix comes without its dot,
    // which is added here.
    std::string exported(ExportFormat format) {
        const std::string path = dir.file(report.exportFileName + "." + exportFormatInfo(format).suffix);
        exportReport(report, format, path, RegionalSettings::brazilian());
        return path;
    }
    UnixTempDir dir;
    Report report;
};

TEST_F(Exports, PdfIsOneA4LandscapePageWhoseTextHoldsEveryTextOfThePage) {
    const std::string pdf = exported(ExportFormat::Pdf);
    int status = -1;
    const std::string info = runUnix("pdfinfo " + shellQuoted(pdf), &status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+1\n"))) << info;
    const std::smatch size = [&] {
        // A match holds iterators into the searched text, not copies, so info must stay alive and
        // unchanged while size is read.
        std::smatch m;
        std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts \(A4\))"));
        return m;
    }();
    // Without a match there are no groups, and stod would throw on the empty texts below.
    ASSERT_FALSE(size.empty()) << info;
    // A4 is 297 by 210 mm; at 72 points to the inch, 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72
    // = 595.28. The longer side comes first, which makes the page landscape.
    EXPECT_NEAR(std::stod(size[1]), 841.89, 0.5);
    EXPECT_NEAR(std::stod(size[2]), 595.28, 0.5);
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+" + report.exportFileName + "\n"))) << info;

    // The final "-" sends the text to standard output, and UTF-8 is asked for so that accented
    // letters match the report's own.
    const std::string text = squashed(runUnix("pdftotext -enc UTF-8 " + shellQuoted(pdf) + " -", &status));
    ASSERT_EQ(status, 0);
    const auto objects = printedTexts(report);
    // Guards the loop below, which would pass without checking anything if the list were empty.
    EXPECT_GT(objects.size(), 300u);
    for (const ReportObject* o : objects)
        EXPECT_NE(text.find(squashed(o->text)), std::string::npos) << o->name << " \"" << o->text << "\"";
}

TEST_F(Exports, WorkbookCellsHoldEveryFigureAsItsNumberAndEveryOtherTextAsAString) {
    const std::string book = exported(ExportFormat::Xlsx);
    int status = -1;
    // -Z1 lists the bare member names, one to a line, ready for lines().
    const std::string parts = runUnix("unzip -Z1 " + shellQuoted(book), &status);
    ASSERT_EQ(status, 0) << parts;
    for (const char* part : {"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml",
                             "xl/styles.xml", "xl/sharedStrings.xml"})
        EXPECT_NE(parts.find(part), std::string::npos) << part;
    // unzip takes member names as patterns: a "[" stands for itself only inside brackets.
    const auto member = [](const std::string& name) {
        // "[Content_Types].xml" becomes "[[]Content_Types].xml". The shell quoting added
        // afterwards is a separate matter: it keeps the shell from expanding the pattern before
        // unzip sees it.
        std::string pattern;
        for (char c : name)
            pattern += c == '[' ? std::string("[[]") : std::string(1, c);
        return shellQuoted(pattern);
    };
    // Every part is well-formed XML.
    for (const std::string& part : lines(parts)) {
        // A pipeline ends with the status of its last command, so the status checked is xmllint's.
        const std::string check =
            runUnix("unzip -p " + shellQuoted(book) + " " + member(part) + " | xmllint --noout -", &status);
        EXPECT_EQ(status, 0) << part << ": " << check;
    }
    // Gives the result of an XPath query on one part, a line to an element. The part's name goes
    // in unquoted, so it must hold no characters special to the shell or to unzip.
    const auto xpath = [&](const std::string& part, const std::string& path) {
        return lines(runUnix("unzip -p " + shellQuoted(book) + " " + part + " | xmllint --xpath " +
                             shellQuoted(path) + " -"));
    };
    // A cell without a t attribute holds a number. A shared string's cell has t="s" and an index
    // as its value, which would pass for a figure if it were not left out. local-name() spares
    // declaring the namespace.
    std::vector<double> numbers;
    for (const std::string& v :
         xpath("xl/worksheets/sheet1.xml", "//*[local-name()='c'][not(@t)]/*[local-name()='v']/text()"))
        if (!v.empty()) numbers.push_back(std::stod(v));
    const std::vector<std::string> strings = xpath("xl/sharedStrings.xml", "//*[local-name()='t']/text()");
    const std::set<std::string> stringSet(strings.begin(), strings.end());

    int figures = 0;
    for (const ReportObject* o : printedTexts(report)) {
        double value = 0;
        // Only a value or percentage that reads as a number under Brazilian settings is sought
        // among the numbers. Anything else, including a value cell whose text is no number, must
        // be a string.
        if ((o->role == CellRole::Value || o->role == CellRole::Percent) &&
            figureNumber(o->text, RegionalSettings::brazilian(), value)) {
            ++figures;
            // Half a hundredth of tolerance: 1234.56 is matched by its stored double but not by
            // 1234.57. This shows that the figure is in the sheet, not in which cell.
            const bool present = std::any_of(numbers.begin(), numbers.end(),
                                             [&](double n) { return std::abs(n - value) < 0.005; });
            EXPECT_TRUE(present) << o->name << " " << o->text;
        } else {
            EXPECT_TRUE(stringSet.count(o->text)) << o->name << " \"" << o->text << "\"";
        }
    }
    // Keeps the test from passing with the figures all stored as strings.
    EXPECT_GT(figures, 150);
    // Figures carry the figure pattern; the sheet is named after the report.
    EXPECT_FALSE(xpath("xl/styles.xml", std::string("//*[local-name()='numFmt'][@formatCode='") +
                                            kFigureNumberFormat + "']/@numFmtId")
                     .empty());
    // string() takes the first node it is given, so this is the name of the first sheet.
    const auto sheetNames = xpath("xl/workbook.xml", "string(//*[local-name()='sheet']/@name)");
    ASSERT_FALSE(sheetNames.empty());
    EXPECT_EQ(sheetNames.front(), layoutSheet(report, RegionalSettings::brazilian()).sheetName);
}

TEST_F(Exports, HtmlAndSpreadsheetXmlParseAndHoldThePagesTexts) {
    // The spreadsheet holds figures as numbers, the HTML page as the texts shown.
    const struct {
        ExportFormat format;
        // Both commands end in a space because the quoted path is appended directly.
        const char* parse;
        const char* figure;
    } cases[] = {{ExportFormat::Html, "xmllint --html --noout ", "1.234.567,89"},
                 {ExportFormat::Xml, "xmllint --noout ", "1234567.89"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(exportFormatInfo(c.format).suffix);
        const std::string file = exported(c.format);
        int status = -1;
        const std::string errors = runUnix(c.parse + shellQuoted(file), &status);
        EXPECT_EQ(status, 0) << errors;
        // xmllint recovers from faulty HTML and may still end with 0, so its output has to be
        // empty as well.
        EXPECT_EQ(errors, "");
        // string(/) joins the text of the whole document, so a text is found whichever element
        // holds it.
        const std::string text =
            squashed(runUnix("xmllint " + std::string(c.format == ExportFormat::Html ? "--html " : "") +
                             "--xpath 'string(/)' " + shellQuoted(file)));
        for (const char* expected :
             {"BALANCETE EMPRESARIAL", "CORVELO", "Setembro/2019", c.figure, "Total Geral"})
            EXPECT_NE(text.find(squashed(expected)), std::string::npos) << expected;
    }
}

TEST_F(Exports, JpegIsThePageAtTheExportsResolution) {
    const std::string jpeg = exported(ExportFormat::Jpeg);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); // the thread may have it already
    IWICImagingFactory* factory = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    IWICBitmapDecoder* decoder = nullptr;
    ASSERT_EQ(factory->CreateDecoderFromFilename(ui::wide(jpeg).c_str(), nullptr, GENERIC_READ,
                                                 WICDecodeMetadataCacheOnDemand, &decoder),
              S_OK);
    // The format is asked of the decoder that opened the file, not judged by the file's suffix.
    GUID container{};
    decoder->GetContainerFormat(&container);
    EXPECT_TRUE(container == GUID_ContainerFormatJpeg);
    IWICBitmapFrameDecode* frame = nullptr;
    ASSERT_EQ(decoder->GetFrame(0, &frame), S_OK);
    UINT width = 0, height = 0;
    frame->GetSize(&width, &height);
    const SIZE expected = pageImageSize(report, kJpegDpi);
    // WIC gives unsigned sizes and SIZE holds signed ones; the cast avoids a mixed comparison.
    EXPECT_EQ(LONG(width), expected.cx);
    EXPECT_EQ(LONG(height), expected.cy);
    double dpiX = 0, dpiY = 0;
    frame->GetResolution(&dpiX, &dpiY);
    EXPECT_NEAR(dpiX, kJpegDpi, 0.5);

    // The picture is the page: a section heading's mid grey where the first heading stands.
    const ReportObject& heading = *report.findObject("Memo6");
    // Positions are in millimetres from the margins, hence the margin added and the division by
    // 25.4 for inches. At 200 dpi, for example, a point 50.8 mm from the page's edge is at pixel
    // 400. The point lies 1 mm inside the heading's right edge and halfway down it.
    const int x = int((report.margins.left + heading.rect.right() - 1.0) / 25.4 * kJpegDpi);
    const int y = int((report.margins.top + heading.rect.top + heading.rect.height / 2) / 25.4 * kJpegDpi);
    IWICFormatConverter* converter = nullptr;
    ASSERT_EQ(factory->CreateFormatConverter(&converter), S_OK);
    // The frame may come in another pixel format; converting it fixes the layout at three bytes a
    // pixel.
    ASSERT_EQ(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                    WICBitmapPaletteTypeCustom),
              S_OK);
    BYTE bgr[3] = {};
    const WICRect one{x, y, 1, 1};
    // One pixel is read, so the row length and the buffer size are both 3 bytes.
    ASSERT_EQ(converter->CopyPixels(&one, 3, 3, bgr), S_OK);
    // The bytes come in the order blue, green, red. JPEG compression is lossy, so each may differ
    // a little from the fill.
    EXPECT_NEAR(bgr[2], heading.fill.red(), 12);
    EXPECT_NEAR(bgr[1], heading.fill.green(), 12);
    EXPECT_NEAR(bgr[0], heading.fill.blue(), 12);
    converter->Release();
    frame->Release();
    decoder->Release();
    factory->Release();
    // Any successful CoInitializeEx needs its own CoUninitialize, even S_FALSE for a thread
    // already initialised; a failed one needs none. The interfaces are released first, while COM
    // is still up.
    if (SUCCEEDED(com)) CoUninitialize();
}

} // namespace
