// The project's own PDF writer: one page of the sheet's size, the standard fonts in WinAnsi
// encoding, every text of the display list shown in drawing order and clipped to its cell,
// the same bytes on every build, and the safe write.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <zlib.h>

#include "platform/format/Text.h"
#include "report/model/PdfWriter.h"
#include "report/model/SafeWrite.h"
#include "tests/report/ReportFixtures.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;
namespace fs = std::filesystem;

namespace {

// Parentheses, a backslash and accents: what a PDF string must escape or encode.
const std::string kTricky = "A&B (C) \\ <D> ação Ñ €";

// The store code is set before prepareReport, which carries it into a text of the page; that is
// how kTricky reaches the PDF's strings.
Report sampleReport() {
    PrintInput in = loadDashboardFixture("dashboard_simple");
    in.storeCode = kTricky;
    return prepareReport(in);
}

std::string inflated(std::string_view packed) {
    // uncompress needs the room up front and fails when it is too small: 1000 packed bytes get
    // 21024. size goes in as the capacity and comes back as the real length, to which the string
    // is cut.
    std::string out(packed.size() * 20 + 1024, '\0');
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())),
              Z_OK);
    out.resize(size);
    return out;
}

// The page's content stream, unpacked.
std::string pageContent(const std::string& pdf) {
    // Takes the first stream in the file, so the page content has to come before other streams; 7
    // is the length of "stream\n".
    const std::size_t start = pdf.find("stream\n");
    const std::size_t end = pdf.find("\nendstream");
    EXPECT_NE(start, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    return inflated(std::string_view(pdf).substr(start + 7, end - start - 7));
}

// The literal strings shown by Tj, unescaped and read as Windows-1252, in order.
std::vector<std::string> shownTexts(const std::string& content) {
    std::vector<std::string> texts;
    // Resumes at the closing parenthesis found last; escaped ones are consumed inside the loop, so
    // they neither end a string nor start one.
    for (std::size_t at = content.find('('); at != std::string::npos; at = content.find('(', at)) {
        std::string bytes;
        std::size_t i = at + 1;
        for (; content[i] != ')'; ++i) {
            if (content[i] != '\\') {
                bytes += content[i];
            } else if (content[i + 1] >= '0' && content[i + 1] <= '7') {
                // Three octal digits: \200 becomes byte 128, the euro sign in Windows-1252. i
                // stops on the last digit and the loop's ++i moves past it.
                bytes += char(std::stoi(content.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                bytes += content[++i];
            }
        }
        EXPECT_EQ(content.compare(i, 4, ") Tj"), 0);
        texts.push_back(windows1252ToUtf8(bytes));
        at = i;
    }
    return texts;
}

} // namespace

TEST(PdfWriter, OneSheetSizedPageInStandardFontsShowingEveryTextInOrder) {
    const Report report = sampleReport();
    const DisplayList list = buildDisplayList(report);
    const std::string pdf = pdfDocument(list, report.exportFileName);

    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    // Leaves out the /Pages node, whose name starts the same.
    const std::regex page(R"(/Type /Page\b[^s])");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
    // Millimetres to points, rounded: 297 / 25.4 * 72 = 841.9 and 210 / 25.4 * 72 = 595.3.
    EXPECT_NE(pdf.find("/MediaBox [0 0 842 595]"), std::string::npos);
    // The space after the name keeps /Helvetica from matching /Helvetica-Bold.
    for (const char* face : {"/BaseFont /Helvetica ", "/BaseFont /Helvetica-Bold "})
        EXPECT_NE(pdf.find(std::string(face) + "/Encoding /WinAnsiEncoding"), std::string::npos) << face;
    // The cross-reference table points at each object.
    const std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    const std::regex entry(R"((\d{10}) 00000 n )");
    int objects = 0;
    for (auto it = std::sregex_iterator(pdf.begin() + std::ptrdiff_t(xref), pdf.end(), entry);
         it != std::sregex_iterator(); ++it) {
        ++objects;
        // Entry n must hold the byte offset of "n 0 obj"; the length is the digits of n plus the 6
        // characters of " 0 obj", so 7 for object 3.
        EXPECT_EQ(pdf.compare(std::stoul((*it)[1]), std::to_string(objects).size() + 6,
                              std::to_string(objects) + " 0 obj"),
                  0)
            << "object " << objects;
    }
    EXPECT_EQ(objects, 9);

    std::vector<std::string> expected;
    for (const DisplayItem& item : list.items)
        if (const auto* t = std::get_if<TextItem>(&item); t && !t->text.empty()) expected.push_back(t->text);
    const std::string content = pageContent(pdf);
    const std::vector<std::string> shown = shownTexts(content);
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_EQ(shown, expected);
    EXPECT_NE(std::find(shown.begin(), shown.end(), kTricky), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Inadimplência"), shown.end());
    // Each text sits in its own clip: a rectangle made the clip path just before it.
    const std::regex clipped(R"(q\n[-\d. ]+ re\nW n\nBT\n)");
    // W n makes the rectangle the clip without painting it, and the q before it saves the state
    // the clip is added to.
    EXPECT_EQ(
        std::distance(std::sregex_iterator(content.begin(), content.end(), clipped), std::sregex_iterator()),
        std::ptrdiff_t(expected.size()));
}

TEST(PdfWriter, TextsBeyondTheEncodingBecomeQuestionMarksAndTheTitleKeepsThem) {
    DisplayList list;
    list.sheet = {297, 210};
    TextItem text;
    text.box = text.clipBox = {10, 10, 50, 5};
    text.text = "Preço \xE2\x86\x92 \xF0\x9F\x98\x80 fim"; // an arrow and an emoji
    list.items.push_back(text);
    const std::string pdf = pdfDocument(list, "Balanço \xF0\x9F\x98\x80");
    // One question mark per character, not per byte: the arrow has three bytes and the emoji four.
    // ç is in the encoding and stays.
    EXPECT_EQ(shownTexts(pageContent(pdf)), std::vector<std::string>{"Preço ? ? fim"});
    // UTF-16 with its byte order mark, the emoji as a surrogate pair.
    EXPECT_NE(pdf.find("/Title <FEFF00420061006C0061006E00E7006F0020D83DDE00>"), std::string::npos);
}

TEST(PdfWriter, EveryBuildWritesTheSameBytes) {
    const Report report = prepareReport(loadDashboardFixture("dashboard_simple"));
    const std::string pdf = pdfDocument(buildDisplayList(report), report.exportFileName);
    const std::string golden = goldenPath("page_simple.pdf");
    // With the variable set the test writes the file and compares nothing, so a pass then says
    // nothing about the bytes.
    if (updatingGolden()) {
        writeBytes(golden, pdf);
        return;
    }
    // EXPECT_TRUE rather than EXPECT_EQ keeps the whole binary page out of the failure message.
    EXPECT_TRUE(readBytes(golden) == pdf) << "the page differs from " << golden;
}

TEST(PdfWriter, WritesThroughTheSafeWriteAndAFailureLeavesNoFile) {
    TempDir dir;
    const Report report = sampleReport();
    writePdf(report, dir.file("b.pdf"));
    EXPECT_EQ(readBytes(dir.file("b.pdf")), pdfDocument(buildDisplayList(report), report.exportFileName));
    // Two ways to fail: a parent folder that does not exist, and a target name already taken by a
    // folder.
    EXPECT_THROW(writePdf(report, dir.file("missing/b.pdf")), ExportError);
    fs::create_directory(dir.file("folder.pdf"));
    EXPECT_THROW(writePdf(report, dir.file("folder.pdf")), ExportError);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order. The full listing also shows up a temporary file
    // left behind by a failed write.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b.pdf", "folder.pdf"}));
}
