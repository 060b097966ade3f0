// The project's own XLSX writer on both builds: a zip whose members unpack to their
// recorded sizes and checksums, the workbook's parts, the sheet's cells and pattern, the same
// bytes on every build, and the safe write. (The Linux tests also read it with unzip and an
// XML parser, beside the libxlsxwriter workbook.)
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <zlib.h>

#include "report/model/PageSetup.h"
#include "report/model/SafeWrite.h"
#include "report/model/XlsxWriter.h"
#include "report/model/XmlExport.h"
#include "report/model/ZipArchive.h"
#include "tests/report/ReportFixtures.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;
namespace fs = std::filesystem;

namespace {

// Assembles a little-endian number from its highest byte down, so 50 4b 05 06 reads as 0x06054b50.
// The cast to unsigned char matters because a char of 0x80 or more could otherwise be negative and
// set all the bits above it. The result holds at most four bytes.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

// The members of a zip archive by name, read through its central directory; a test failure
// for anything that does not unpack whole to its recorded size and checksum.
std::map<std::string, std::string> unzipAll(const std::string& zip) {
    std::map<std::string, std::string> members;
    // The end record is 22 bytes long only when the archive has no comment, so the reader depends
    // on that and on an archive of at least 22 bytes.
    const std::size_t end = zip.size() - 22;
    EXPECT_EQ(le(zip, end, 4), 0x06054b50u);
    const std::uint32_t count = le(zip, end + 10, 2), start = le(zip, end + 16, 4);
    EXPECT_EQ(start + le(zip, end + 12, 4), end) << "the directory ends where the end record starts";
    std::size_t at = start;
    for (std::uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(le(zip, at, 4), 0x02014b50u);
        const std::uint32_t method = le(zip, at + 10, 2), crc = le(zip, at + 16, 4),
                            packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4),
                            nameLength = le(zip, at + 28, 2), local = le(zip, at + 42, 4);
        const std::string name = zip.substr(at + 46, nameLength);
        // Steps over the fixed 46 bytes, the name, the extra field and the entry's comment. The
        // lengths are still read at the old position, and the name above had to be taken before
        // the move.
        at += 46 + nameLength + le(zip, at + 30, 2) + le(zip, at + 32, 2);
        SCOPED_TRACE(name);
        EXPECT_EQ(le(zip, local, 4), 0x04034b50u);
        EXPECT_EQ(zip.substr(local + 30, le(zip, local + 26, 2)), name);
        // The local header carries its own name and extra lengths, which may differ from the
        // directory's, so the data offset is worked out from the local ones.
        const std::size_t data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        // Sized in advance because inflate writes straight into it; a stored member replaces it
        // with a slice of the archive.
        std::string content(size, '\0');
        if (method == 0) {
            content = zip.substr(data, packed);
        } else {
            EXPECT_EQ(method, 8u);
            z_stream z{};
            // Negative window bits select raw deflate data, since zip members have no zlib header
            // or trailer.
            EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(content.data());
            z.avail_out = size;
            // With Z_FINISH a single call must consume the whole stream, so output longer than the
            // recorded size does not end in Z_STREAM_END. Output that is too short shows up as
            // space left in the next check.
            EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
            EXPECT_EQ(z.avail_out, 0u);
            inflateEnd(&z);
        }
        EXPECT_EQ(content.size(), size);
        EXPECT_EQ(crc32(0L, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size())), crc);
        // A repeated name overwrites the earlier member, so the map can be smaller than the
        // directory's entry count.
        members[name] = content;
    }
    return members;
}

// The store code brings characters that XML must escape and some outside ASCII. The figures are
// rebuilt from the labels after Label3 is changed; in the other order the placeholder would not
// reach the report.
Report sampleReport() {
    std::map<std::string, LabelFigure> labels;
    PrintInput in = loadDashboardFixture("dashboard_simple", &labels);
    in.storeCode = "A&B <C> \"D\" ação";
    labels["Label3"] = {"Label3", kBlack}; // a placeholder, not a number
    in.figures = figuresFromLabels(labels);
    return prepareReport(in);
}

} // namespace

TEST(ZipArchive, MembersUnpackToWhatWasAddedStoredWhenDeflatingDoesNotHelp) {
    std::string noise(5000, '\0');
    // A fixed seed and wrapping unsigned arithmetic give the same noise on every run. Only the top
    // byte of each step is kept.
    std::uint32_t x = 12345;
    for (char& c : noise)
        c = char((x = x * 1103515245u + 12345u) >> 24);
    const std::pair<std::string, std::string> cases[] = {
        {"a.xml", std::string(20000, 'a') + "<fim/>"}, // deflates well
        {"dir/noise.bin", noise},                      // does not: stored
        {"empty.txt", ""},
        {"one", "x"},
    };
    ZipArchive zip;
    for (const auto& [name, bytes] : cases)
        zip.add(name, bytes);
    const std::string archive = zip.finish();
    const auto members = unzipAll(archive);
    ASSERT_EQ(members.size(), std::size(cases));
    for (const auto& [name, bytes] : cases)
        EXPECT_TRUE(members.at(name) == bytes) << name;
    // The bound is 2000 + 5000 + 1000 = 8000 bytes, far below the 20000 that the first member
    // alone would take if stored.
    EXPECT_LT(archive.size(), 20000u / 10 + noise.size() + 1000) << "the repetitive member was deflated";
    // The archive opens with the first member's local header, whose method field is at offset 8.
    EXPECT_EQ(le(archive, 8, 2), 8u) << "first member deflated";
    // In a local header the name starts at offset 30, so 22 bytes before it is the method at
    // offset 8. The search meets the local header first because the directory follows the members.
    EXPECT_EQ(le(archive, archive.find("dir/noise.bin") - 22, 2), 0u) << "the noise stored";
}

TEST(XlsxWriter, TheWorkbookPartsHoldTheSheetsCellsPatternAndMerges) {
    const Report report = sampleReport();
    const SheetLayout layout = layoutSheet(report, RegionalSettings::brazilian());
    const auto parts = unzipAll(xlsxDocument(layout));
    // The names come out of the map in byte order, with '[' before '_' before 'x', so the
    // comparison says nothing about the order inside the archive.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : parts)
        names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels",
                                        "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml",
                                        "xl/worksheets/sheet1.xml"}));
    for (const auto& [name, bytes] : parts)
        EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << name;

    const std::string& sheet = parts.at("xl/worksheets/sheet1.xml");
    const std::string& styles = parts.at("xl/styles.xml");
    EXPECT_NE(styles.find("<numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/>"), std::string::npos);
    // Style numbers of the cells: those of numbers carry the figure pattern, the others not.
    std::vector<bool> patterned; // the default style first
    // The raw string needs its own delimiter because the pattern itself contains a parenthesis
    // followed by a quote.
    const std::regex xf(R"re(<xf numFmtId="(\d+)" fontId)re");
    // Starts at cellXfs so that xf entries of an earlier style list are not counted, which would
    // shift every style number.
    const std::string cellXfs = styles.substr(styles.find("<cellXfs"));
    for (auto it = std::sregex_iterator(cellXfs.begin(), cellXfs.end(), xf); it != std::sregex_iterator();
         ++it)
        patterned.push_back((*it)[1] == "164");
    // Style 0 is the default, so look n is expected as style n + 1 in the cells below.
    ASSERT_EQ(patterned.size(), layout.looks.size() + 1);
    // Matches only cells that hold a value; a cell written just for its format is not collected.
    const std::regex cell(R"re(<c r="([A-Z]+\d+)" s="(\d+)"( t="s")?>\s*<v>([^<]*)</v>)re");
    std::map<std::string, std::tuple<int, bool, std::string>> cells;
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator(); ++it)
        cells[(*it)[1]] = {std::stoi((*it)[2]), (*it)[3].matched, (*it)[4]};
    int numbers = 0;
    for (const SheetCell& c : layout.cells) {
        SCOPED_TRACE(c.place.object->name);
        std::string ref;
        // Column letters have no zero digit, hence the n - 1. Column 27 starts as n = 28: 27 % 26
        // gives B, n becomes 1 and gives A, so the reference is AB.
        for (int n = c.place.column + 1; n > 0; n = (n - 1) / 26)
            ref.insert(ref.begin(), char('A' + (n - 1) % 26));
        ref += std::to_string(c.place.row + 1);
        if (!c.isNumber && c.text.empty()) {
            EXPECT_EQ(cells.count(ref), 0u);
            continue;
        }
        ASSERT_EQ(cells.count(ref), 1u) << ref;
        const auto& [style, isString, value] = cells.at(ref);
        EXPECT_EQ(style, c.look + 1);
        EXPECT_EQ(isString, !c.isNumber);
        EXPECT_EQ(patterned.at(std::size_t(style)), c.isNumber);
        if (c.isNumber) {
            EXPECT_DOUBLE_EQ(std::stod(value), c.number);
            ++numbers;
        }
    }
    // Label3 holds text instead of an amount, so its cell is a string and is left out of the
    // count.
    EXPECT_EQ(numbers, 165) << "every figure but the placeholder";
    EXPECT_NE(sheet.find("<v>1234567.89</v>"), std::string::npos);
    EXPECT_NE(parts.at("xl/sharedStrings.xml").find("A&amp;B &lt;C&gt; &quot;D&quot; ação"),
              std::string::npos);
    EXPECT_NE(sheet.find("<mergeCell ref=\""), std::string::npos);
    EXPECT_NE(sheet.find("orientation=\"landscape\""), std::string::npos);
    EXPECT_NE(parts.at("xl/workbook.xml").find("<sheet name=\"Balancete\" sheetId=\"1\" r:id=\"rId1\"/>"),
              std::string::npos);
}

TEST(XlsxWriter, EveryBuildWritesTheSameBytes) {
    const Report report = prepareReport(loadDashboardFixture("dashboard_simple"));
    const std::string xlsx = xlsxDocument(layoutSheet(report, RegionalSettings::brazilian()));
    const std::string golden = goldenPath("page_simple.xlsx");
    // In update mode the golden file is rewritten and nothing is compared.
    if (updatingGolden()) {
        writeBytes(golden, xlsx);
        return;
    }
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binary workbooks.
    EXPECT_TRUE(readBytes(golden) == xlsx) << "the workbook differs from " << golden;
}

TEST(XlsxWriter, WritesThroughTheSafeWriteAndAFailureLeavesNoFile) {
    TempDir dir;
    const Report report = sampleReport();
    const RegionalSettings br = RegionalSettings::brazilian();
    writeXlsx(report, dir.file("b.xlsx"), br);
    EXPECT_EQ(readBytes(dir.file("b.xlsx")), xlsxDocument(layoutSheet(report, br)));
    EXPECT_THROW(writeXlsx(report, dir.file("missing/b.xlsx"), br), ExportError);
    // The target is now an existing folder, a different failure from the missing parent folder
    // above.
    fs::create_directory(dir.file("folder.xlsx"));
    EXPECT_THROW(writeXlsx(report, dir.file("folder.xlsx"), br), ExportError);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // Directory iteration has no defined order. The full listing also shows that neither failed
    // write left a temporary file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b.xlsx", "folder.xlsx"}));
}

// A page set up on Letter paper, upright: both spreadsheet forms print on that paper.
TEST(XlsxWriter, WorkbooksFollowThePageSetup) {
    Report report = sampleReport();
    PageSetup setup = pageSetupOf(report);
    setup.paper = {215.9, 279.4};
    setup.landscape = false;
    setup.margins = {20, 10, 10, 10};
    // An empty text means the setup has no problem; the test stops here instead of applying a
    // refused one.
    ASSERT_EQ(pageSetupProblem(setup), "");
    applyPageSetup(report, setup);
    const SheetLayout layout = layoutSheet(report, RegionalSettings::brazilian());
    EXPECT_EQ(layout.paperCode, 1);

    TempDir dir;
    writeXlsx(report, dir.file("b.xlsx"));
    const std::string sheet = unzipAll(readBytes(dir.file("b.xlsx"))).at("xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("paperSize=\"1\" orientation=\"portrait\""), std::string::npos)
        << sheet.substr(sheet.size() - 300);
    // The 20 mm margin in inches: 20 / 25.4 = 0.7874.
    EXPECT_NE(sheet.find("left=\"0.7874\""), std::string::npos);

    const std::string xml = spreadsheetXml(report, RegionalSettings::brazilian());
    EXPECT_NE(xml.find("x:Orientation=\"Portrait\""), std::string::npos);
    EXPECT_NE(xml.find("<x:PaperSizeIndex>1</x:PaperSizeIndex>"), std::string::npos);
    EXPECT_NE(xml.find("ss:Name=\"Balancete\""), std::string::npos);
}
