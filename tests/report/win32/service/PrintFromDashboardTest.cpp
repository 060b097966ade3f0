// The printed balance end to end on Windows: the dashboard filled by velmora-service on
// loopback, its print button, the preview over it, and the PDF and workbook exported from the
// preview holding every figure of the service's record as the dashboard shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "dashboard/model/PanelFigures.h"
#include "report/model/SheetLayout.h"
#include "report/win32/PreviewWindow.h"
#include "tests/dashboard/win32/service/ServiceDashboard.h"
#include "tests/detail/win32/ModalScript.h"
#include "tests/report/win32/support/Win32TestSupport.h"

namespace sorvane::test {
namespace {

using report::testing::runUnix;
using report::testing::shellQuoted;
using report::testing::shownWindow;
using report::testing::UnixTempDir;

// Compares the printed balance, figure by figure, with values computed from the service's own
// record. The print button's click does not return while the preview is open, so a script set up
// beforehand exports the PDF and the workbook, copies some texts and closes the preview. After
// that, Linux tools turn the PDF into text and the workbook into numbers, and each non-empty
// expected figure has to be found in both. White space is removed from both sides of a text
// comparison, so spacing and line breaks in the extracted text don't matter.
std::string squashed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// Takes the object pointer from the window's user data, which must hold a ui::Win32Window pointer.
// The cast through that base lets dynamic_cast give null for a window of another type. A null
// window gives null as well.
report::TfrxPreviewForm* previewOf(HWND window) {
    return window ? dynamic_cast<report::TfrxPreviewForm*>(
                        reinterpret_cast<ui::Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
                  : nullptr;
}

using ReportFromDashboard = ServiceDashboard;

TEST_F(ReportFromDashboard, ThePrintButtonsPreviewAndItsExportsHoldTheServicesFiguresAsShown) {
    ASSERT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();
    const BalanceValues record = serviceRecord(kCalculation);
    ASSERT_TRUE(record.present);
    const PanelFigures expected = computePanelFigures(record, {}, false, RegionalSettings::brazilian());

    const UnixTempDir dir;
    // Filled in by the script and read after the preview is gone, so they live outside the step
    // and hold copies.
    std::string pdf, book, store, month, title;
    HWND preview = nullptr;
    bool ownerDisabled = false;
    ModalScript script(
        {[&] {
            preview = shownWindow(L"TfrxPreviewForm");
            report::TfrxPreviewForm* shown = previewOf(preview);
            ASSERT_NE(shown, nullptr);
            // Has to be read while the preview is open, since its owner is disabled only for that
            // time.
            ownerDisabled = !IsWindowEnabled(host);
            store = shown->report().findObject("Memo48")->text;
            month = shown->report().findObject("Memo185")->text;
            title = shown->report().exportFileName;
            pdf = dir.file(title + ".pdf");
            book = dir.file(title + ".xlsx");
            EXPECT_TRUE(shown->exportTo(report::ExportFormat::Pdf, pdf));
            EXPECT_TRUE(shown->exportTo(report::ExportFormat::Xlsx, book));
            // Posted and not sent, so the step ends before the window starts to close.
            PostMessageW(preview, WM_CLOSE, 0, 0);
        }},
        [&] { return preview && IsWindow(preview); }, [&] { DestroyWindow(preview); });
    SendMessageW(form->Panel4().SpeedButton1(), BM_CLICK, 0, 0); // returns when the preview is closed
    ASSERT_TRUE(script.finished());
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(store, "NARDELI");
    EXPECT_EQ(month, "Setembro/2019");
    EXPECT_EQ(title, "Balancete - NARDELI 19-9-2019");

    int status = -1;
    const std::string info = runUnix("pdfinfo " + shellQuoted(pdf), &status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+1\n"))) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::string text = squashed(runUnix("pdftotext -enc UTF-8 " + shellQuoted(pdf) + " -"));
    std::ostringstream values;
    // Takes the values of the cells without a t attribute, which are the numeric ones; text cells
    // carry a t. local-name() makes the search work whatever namespace the sheet declares.
    values << runUnix("unzip -p " + shellQuoted(book) +
                      " xl/worksheets/sheet1.xml | xmllint --xpath "
                      "\"//*[local-name()='c'][not(@t)]/*[local-name()='v']/text()\" -");
    std::vector<double> numbers;
    std::istringstream in(values.str());
    // Expects one number per line. Because runUnix mixes in standard error, a tool's message would
    // arrive here too, and stod would throw on it and fail the test.
    for (std::string v; std::getline(in, v);)
        numbers.push_back(std::stod(v));

    int figures = 0;
    const auto expectPrinted = [&](const LabelText& shownFigure) {
        if (shownFigure.text.empty()) return;
        ++figures;
        EXPECT_NE(text.find(squashed(shownFigure.text)), std::string::npos) << shownFigure.label;
        double value = 0;
        ASSERT_TRUE(report::figureNumber(shownFigure.text, RegionalSettings::brazilian(), value))
            << shownFigure.text;
        // Half a cent of tolerance absorbs binary rounding but keeps neighbours apart: 1234.56
        // does not match 1234.57. Only the presence of the value is checked, not its cell.
        EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(),
                                [&](double n) { return std::abs(n - value) < 0.005; }))
            << shownFigure.label << " " << shownFigure.text;
    };
    for (const LabelText& f : expected.figures)
        expectPrinted(f);
    for (const LabelText& p : expected.percentages)
        expectPrinted(p);
    // Empty figures are skipped, so this keeps the test from passing on a mostly empty balance.
    EXPECT_GT(figures, 150);
    EXPECT_NE(text.find(squashed(expected.stamp)), std::string::npos) << expected.stamp;
}

} // namespace
} // namespace sorvane::test
