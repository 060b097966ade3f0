// Printing through GDI under Wine, on a printer of this test program whose port is a file:
// Wine's PostScript driver over a small printer description (fixtures/file-printer.ppd), so
// what the printer receives can be read back. One A4 landscape page, named after the export
// file name; failures in Portuguese.
#include <gtest/gtest.h>

#include <windows.h>

#include <dlgs.h>
#include <winspool.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/format/RegionalSettings.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WideText.h"
#include "report/win32/PageSetupDialog.h"
#include "report/win32/PreviewWindow.h"
#include "report/win32/Printing.h"
#include "tests/detail/win32/ModalScript.h"
#include "tests/report/ReportFixtures.h"
#include "tests/report/win32/support/Win32TestSupport.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

namespace {

// Installs a printer whose port is a file, sends the report through the preview form or the system
// dialogs, and reads the PostScript back as text. The fixture gives each test a prepared report
// and a folder of its own. A FilePrinter has to exist before a form, device context or page setup
// is given its name. Tests that open a system dialog set up a script first, since the call that
// shows the dialog returns only when the dialog is closed. Results are judged by the PostScript,
// the recorded message boxes and the form's status text.
constexpr const wchar_t* kDriver = L"Wine PostScript Driver";

// A file that can't be opened gives an empty string, which lets printed() poll before the spooler
// has created it. Binary mode keeps the line ends as the driver wrote them.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search goes on one character after each hit, so overlapping matches count too: "aaa" holds
// "aa" twice.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A PostScript printer of this process whose port is a file: what it prints lands there.
class FilePrinter {
public:
    // The process id in the name keeps test programs running side by side on printers of their
    // own. Within one process the name is the same each time, so only one FilePrinter may exist at
    // once. The order is fixed: the driver names the description file and the printer names the
    // driver. A failed step is noted as a test failure and the constructor goes on.
    explicit FilePrinter(const std::string& output)
        : name_(L"Sorvane Arquivo " + std::to_wstring(GetCurrentProcessId())), output_(output) {
        // The driver's printer description goes beside the driver, where Wine's driver reads it.
        wchar_t folder[MAX_PATH] = {};
        DWORD size = 0;
        // The buffer's size is given in bytes, not in characters, hence the plain sizeof.
        EXPECT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                               sizeof folder, &size));
        const std::wstring ppd = std::wstring(folder) + L"\\sorvane-file-printer.ppd";
        // Test programs running side by side share it: the first one puts it there.
        const bool copied = CopyFileW(
            ui::wide(std::string(SORVANE_REPORT_WIN32_TEST_DIR) + "/fixtures/file-printer.ppd").c_str(),
            ppd.c_str(), TRUE);
        // The TRUE above forbids overwriting, so a description already in place fails with
        // ERROR_FILE_EXISTS. That counts as success here, also on a later run, since the
        // destructor leaves the file behind.
        EXPECT_TRUE(copied || GetLastError() == ERROR_FILE_EXISTS) << GetLastError();
        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        driver.pName = const_cast<wchar_t*>(kDriver);
        driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDataFile = const_cast<wchar_t*>(L"sorvane-file-printer.ppd");
        driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
        EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver))) << GetLastError();
        // Kept in a local variable because the printer record only holds a pointer to it, which
        // must stay valid until AddPrinterW returns.
        const std::wstring port = ui::wide(output);
        PRINTER_INFO_2W printer{};
        printer.pPrinterName = name_.data();
        printer.pPortName = const_cast<wchar_t*>(port.c_str());
        printer.pDriverName = const_cast<wchar_t*>(kDriver);
        printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
        printer.pDatatype = const_cast<wchar_t*>(L"RAW");
        const HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
        EXPECT_NE(added, nullptr) << GetLastError();
        // AddPrinterW hands back an open handle. Closing it leaves the printer installed until the
        // destructor deletes it.
        if (added) ClosePrinter(added);
    }
    // Deletes the printer only; the driver and its description stay installed. If the printer was
    // never added, opening it fails and nothing is done. The handle still has to be closed after
    // DeletePrinter.
    ~FilePrinter() {
        HANDLE printer = nullptr;
        if (OpenPrinterW(name_.data(), &printer, nullptr)) {
            DeletePrinter(printer);
            ClosePrinter(printer);
        }
    }
    std::string name() const { return ui::narrow(name_); }
    // What the printer received, once the spooler has written it (it may take a moment).
    std::string printed() const {
        // Polls up to 100 times at 50 ms, about five seconds. The %%EOF comment closes a
        // PostScript document, so a text holding it is taken as complete. After the last try the
        // text is returned as it stands, and the caller's checks show what is missing.
        for (int i = 0; i < 100; ++i) {
            const std::string text = readText(output_);
            if (text.find("%%EOF") != std::string::npos) return text;
            Sleep(50);
        }
        return readText(output_);
    }

private:
    std::wstring name_;
    std::string output_;
};

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        // The Brazilian settings go in first, so they are already in force while the report is
        // prepared.
        installRegionalSettings(RegionalSettings::brazilian());
        report = prepareReport(loadDashboardFixture("dashboard_simple"));
    }
    // Outlives a FilePrinter made in a test body, so the printer is deleted before the folder its
    // port points into.
    UnixTempDir dir;
    Report report;
};

TEST_F(Printing, ThePreviewPrintsOneA4LandscapePageNamedAfterTheExportFileName) {
    const FilePrinter printer(dir.file("printed.ps"));
    TfrxPreviewForm form(report, nullptr);
    ui::MessageRecorder boxes;
    ASSERT_TRUE(form.printTo(printer.name()));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.calls().empty()) << boxes.calls().front().text;
    EXPECT_NE(form.statusText().find(printer.name()), std::string::npos) << form.statusText();

    const std::string ps = printer.printed();
    // rfind with position 0 can match only at the very start, so 0 means the text begins with the
    // PostScript header.
    ASSERT_EQ(ps.rfind("%!PS-Adobe", 0), 0u) << ps.substr(0, 200);
    EXPECT_NE(ps.find("%%Title: Balancete - CORVELO 19-9-2019"), std::string::npos);
    EXPECT_NE(ps.find("%%Orientation: Landscape"), std::string::npos);
    EXPECT_NE(ps.find("media=A4"), std::string::npos);
    // The colon and space keep this from matching the "%%Pages: 1" line, so the two checks are
    // independent.
    EXPECT_EQ(count(ps, "%%Page: "), 1);
    EXPECT_NE(ps.find("%%Pages: 1"), std::string::npos);
    // The page is drawn: the fills of the headings and shaded rows, the texts' fonts.
    EXPECT_GT(count(ps, "\nfill\n"), 100);
    EXPECT_NE(ps.find("/FontName /Liberation"), std::string::npos);
}

TEST_F(Printing, ThePrinterPageIsTheReportsPaperTurnedAndTheSheetCoversIt) {
    const FilePrinter printer(dir.file("unused.ps"));
    const PrinterDc dc = openPrinter(report, printer.name());
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc.printer(), printer.name());
    const double dpiX = GetDeviceCaps(dc.get(), LOGPIXELSX), dpiY = GetDeviceCaps(dc.get(), LOGPIXELSY);
    // Pixels divided by pixels per inch give inches, and 25.4 turns those into millimetres: 3508
    // pixels at 300 dpi are 297.0 mm. The resolutions are doubles, so the division keeps its
    // fraction. The long side is the width because the page is landscape.
    EXPECT_NEAR(GetDeviceCaps(dc.get(), PHYSICALWIDTH) / dpiX * 25.4, 297.0, 1.0);
    EXPECT_NEAR(GetDeviceCaps(dc.get(), PHYSICALHEIGHT) / dpiY * 25.4, 210.0, 1.0);
    // The sheet starts at the paper's corner, before the printable area's origin.
    const SheetPlacement sheet = printerSheet(dc.get(), report);
    // A printer's device coordinates start at the corner of the printable area, so the paper's
    // corner lies at negative values: with an offset of 75 pixels the sheet starts at -75.
    EXPECT_EQ(sheet.left, -double(GetDeviceCaps(dc.get(), PHYSICALOFFSETX)));
    EXPECT_EQ(sheet.top, -double(GetDeviceCaps(dc.get(), PHYSICALOFFSETY)));
    EXPECT_NEAR(sheet.width, GetDeviceCaps(dc.get(), PHYSICALWIDTH), 2.0);
    EXPECT_NEAR(sheet.height, GetDeviceCaps(dc.get(), PHYSICALHEIGHT), 2.0);
}

TEST_F(Printing, APrinterThatIsNotThereIsReportedInPortuguese) {
    TfrxPreviewForm form(report, nullptr);
    ui::MessageRecorder boxes;
    EXPECT_FALSE(form.printTo("Impressora que não existe"));
    // An assertion and not an expectation, because front() below needs one recorded call.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls().front().kind, ui::MessageKind::Error);
    EXPECT_EQ(boxes.calls().front().text, "A impressora \"Impressora que não existe\" não está disponível.");
}

// The system dialog this thread shows now, or null.
HWND systemDialog() {
    // #32770 is the window class the system gives its dialog boxes, so the same search finds the
    // print dialog and the page setup dialog.
    return shownWindow(L"#32770");
}

TEST_F(Printing, ThePrintDialogPrintsOnThePrinterItShows) {
    const FilePrinter printer(dir.file("through-dialog.ps"));
    TfrxPreviewForm form(report, nullptr);
    PageSetup setup = form.model().pageSetup();
    // The script presses OK without choosing a printer, so the dialog has to open on this one
    // already.
    setup.printer = printer.name();
    ASSERT_TRUE(form.applyPageSetup(setup));
    // Declared outside the script because the step fills it in and the two functions after the
    // steps read it: one tells whether the dialog is still open, the other cancels it.
    HWND dialog = nullptr;
    test::ModalScript script(
        {[&] {
            dialog = systemDialog();
            // A failed assertion in a lambda leaves only that step, not the test.
            ASSERT_NE(dialog, nullptr) << "the print dialog is shown";
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        }},
        [&] { return dialog && IsWindow(dialog); }, [&] { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    ui::MessageRecorder boxes;
    form.print();
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(boxes.calls().empty()) << boxes.calls().front().text;
    const std::string ps = printer.printed();
    EXPECT_NE(ps.find("%%Orientation: Landscape"), std::string::npos) << ps.substr(0, 300);
    EXPECT_EQ(count(ps, "%%Page: "), 1);

    // Cancelled, the dialog prints nothing and says nothing.
    std::filesystem::remove(dir.file("through-dialog.ps"));
    const std::string statusBefore = form.statusText();
    test::ModalScript cancel(
        {[&] {
            dialog = systemDialog();
            ASSERT_NE(dialog, nullptr);
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }},
        [&] { return dialog && IsWindow(dialog); }, [&] { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    form.print();
    EXPECT_TRUE(cancel.finished());
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(form.statusText(), statusBefore);
    Sleep(300); // what a spooled job would have taken to arrive
    // The file of the first job was removed before the second dialog, so a file found here could
    // only come from the cancelled one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("through-dialog.ps")));
}

TEST_F(Printing, ThePageSetupDialogGivesBackWhatItShowsAndTheOrientationChosen) {
    const FilePrinter printer(dir.file("unused.ps"));
    PageSetup setup = pageSetupOf(report);
    setup.printer = printer.name();
    // Four different values, so that a mix-up of two sides shows.
    setup.margins = {12, 8, 14, 9};
    // Turning the page turns the margins with it, as the system's dialog does.
    const struct {
        int button; // 0: OK as shown
        bool landscape;
        // Turned to portrait, each value moves one place forward and the first goes to the end:
        // {12, 8, 14, 9} becomes {8, 14, 9, 12}.
        MarginsMm margins;
    } cases[] = {{0, true, {12, 8, 14, 9}}, {rad1, false, {8, 14, 9, 12}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        HWND dialog = nullptr;
        test::ModalScript script(
            {[&] {
                 dialog = systemDialog();
                 ASSERT_NE(dialog, nullptr) << "the page setup dialog is shown";
                 // BM_CLICK acts like a user's click, so the dialog itself turns the page and its
                 // margins. OK follows as a step of its own.
                 if (c.button) SendMessageW(GetDlgItem(dialog, c.button), BM_CLICK, 0, 0);
             },
             [&] { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }},
            [&] { return dialog && IsWindow(dialog); },
            [&] { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        const std::optional<PageSetup> chosen = askPageSetup(nullptr, setup);
        EXPECT_TRUE(script.finished());
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->landscape, c.landscape);
        // The paper is given upright in both cases, 210 by 297 mm; only the landscape flag tells
        // how the page is turned.
        EXPECT_NEAR(chosen->paper.width, 210.0, 0.5);
        EXPECT_NEAR(chosen->paper.height, 297.0, 0.5);
        EXPECT_NEAR(chosen->margins.left, c.margins.left, 0.2);
        EXPECT_NEAR(chosen->margins.top, c.margins.top, 0.2);
        EXPECT_NEAR(chosen->margins.right, c.margins.right, 0.2);
        EXPECT_NEAR(chosen->margins.bottom, c.margins.bottom, 0.2);
        EXPECT_EQ(chosen->printer, printer.name());
    }
}

} // namespace
