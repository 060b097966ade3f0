// The Win32 preview window: opened by the print command modal and maximised at 100 %, its
// tool bar, zoom, find, the export menu with the proposed names, failures in Portuguese,
// prepared reports, copying the page, and Esc.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/format/RegionalSettings.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WideText.h"
#include "report/model/PreviewModel.h"
#include "report/win32/FileDialogs.h"
#include "report/win32/PageImage.h"
#include "report/win32/PreviewWindow.h"
#include "tests/detail/win32/ModalScript.h"
#include "tests/report/ReportFixtures.h"
#include "tests/report/win32/support/Win32TestSupport.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

namespace {

// Prepares a new report on each call, so a test that changes the page or opens another report
// works on its own copy.
Report simpleReport() {
    return prepareReport(loadDashboardFixture("dashboard_simple"));
}

// Opened in binary mode so that signature bytes arrive untranslated. A file shorter than n gives
// just the bytes it has, and one that cannot be opened gives an empty string, which then fails the
// caller's comparison.
std::string fileStart(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), std::streamsize(n));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

// The preview object behind a window (the window keeps its object in its user data).
TfrxPreviewForm* previewOf(HWND window) {
    // The cast names ui::Win32Window first and lets dynamic_cast find the form, so a different
    // kind of Win32Window gives null. The window's user data must hold such a pointer or be zero.
    return window ? dynamic_cast<TfrxPreviewForm*>(
                        reinterpret_cast<ui::Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
                  : nullptr;
}

// Sent, not posted: the button has notified its parent and the command has run by the time this
// returns, so tests can check the result on the next line.
void click(TfrxPreviewForm& form, int id) {
    SendMessageW(form.toolBar().control(id), BM_CLICK, 0, 0);
}

// Builds a key message without sending it. Tests pass it to the form's preview(), which returns
// true when it has taken the key; no message loop is needed.
MSG keyDown(HWND target, WPARAM key) {
    MSG msg{};
    msg.hwnd = target;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return msg;
}

class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override { installRegionalSettings(RegionalSettings::brazilian()); }
    // Runs after the test body, when its local forms are already destroyed, so messages still
    // queued are dealt with before the next test.
    void TearDown() override { pumpMessages(); }
};

// openPrintPreview blocks until the window closes, so the checks run as steps of a script that
// must exist before the call. The two callbacks after the steps tell whether the window still
// stands and destroy it.
TEST_F(PreviewWindow, PrintCommandOpensItModalMaximisedAtFullSizeAndEscClosesIt) {
    const HWND owner = CreateWindowExW(0, L"STATIC", L"KVX", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND shown = nullptr;
    test::ModalScript script(
        {[&] {
             shown = shownWindow(L"TfrxPreviewForm");
             // An ASSERT inside a step leaves only that lambda, not the test, so the test goes on
             // after the modal call has returned.
             ASSERT_NE(shown, nullptr);
             EXPECT_TRUE(IsZoomed(shown));
             EXPECT_EQ(GetWindow(shown, GW_OWNER), owner);
             EXPECT_FALSE(IsWindowEnabled(owner)) << "modal: the owner takes no input";
             wchar_t title[64] = {};
             GetWindowTextW(shown, title, 64);
             EXPECT_STREQ(title, L"Visualizar impressão");
             EXPECT_EQ(previewOf(shown)->zoomPercent(), 100);
             grabWindow(shown, "preview");
             EXPECT_TRUE(IsZoomed(shown)) << "still maximised once the display has shown it";
         },
         [&] {
             // Esc closes it wherever the focus is in it.
             const HWND find = previewOf(shown)->toolBar().findEdit();
             SetFocus(find);
             // Posted so that the key passes through the modal message loop like a real one; a
             // sent message would go straight to the edit control's window procedure.
             PostMessageW(find, WM_KEYDOWN, VK_ESCAPE, 0);
         }},
        [&] { return shown && IsWindow(shown); }, [&] { DestroyWindow(shown); });
    openPrintPreview(loadDashboardFixture("dashboard_simple"), owner); // returns once closed
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Checked before the owner is destroyed, since Windows destroys owned windows along with their
    // owner and the check would then prove nothing.
    EXPECT_FALSE(IsWindow(shown));
    DestroyWindow(owner);
}

TEST_F(PreviewWindow, ToolBarHasTheLinuxPreviewsItemsWithTipsAndTheZoomBoxItsSteps) {
    TfrxPreviewForm form(simpleReport(), nullptr);
    EXPECT_EQ(form.zoomPercent(), 100);
    EXPECT_EQ(form.toolBar().zoomText(), L"100%");
    int controls = 0;
    for (const ToolItem& item : previewToolItems()) {
        // Gaps only separate the buttons and have no control; counting them would break the
        // comparison with the number of tool tips below.
        if (item.kind == ToolKind::Gap) continue;
        ++controls;
        const HWND control = form.toolBar().control(item.id);
        ASSERT_NE(control, nullptr) << item.id;
        // Reads the style bit because the form is not shown in this test: IsWindowVisible also
        // asks whether the parents are visible and would be false.
        EXPECT_TRUE(GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) << item.id;
        RECT r;
        GetWindowRect(control, &r);
        EXPECT_GT(r.right - r.left, 0) << item.id;
    }
    EXPECT_EQ(SendMessageW(form.toolBar().toolTips(), TTM_GETTOOLCOUNT, 0, 0), controls);
    for (int id : {kPrintCommand, kExportCommand, kQuickExportCommand, kPageSetupCommand, kZoomInCommand,
                   kZoomOutCommand, kFindCommand, kCopyCommand, kOutlineCommand, kCloseCommand, kOpenCommand,
                   kSaveCommand})
        EXPECT_NE(form.toolBar().control(id), nullptr) << id;
    // The find box's hint, also where the host's common controls draw none themselves.
    wchar_t hint[32] = {};
    EXPECT_TRUE(SendMessageW(form.toolBar().findEdit(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(hint), 32));
    EXPECT_STREQ(hint, L"Localizar texto");
    const HWND zoom = form.toolBar().zoomBox();
    // The two extra entries are the fitting ones at the end of the list: the sheet's width, then
    // the whole sheet in the last place.
    ASSERT_EQ(SendMessageW(zoom, CB_GETCOUNT, 0, 0), LRESULT(zoomSteps().size() + 2));
    wchar_t item[64] = {};
    SendMessageW(zoom, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(item, std::to_wstring(zoomSteps().front()) + L"%");
    EXPECT_EQ(form.report().findObject("Memo185")->text, "Setembro/2019");
}

TEST_F(PreviewWindow, ZoomFollowsTheButtonsTheBoxTypedValuesAndTheFittingEntries) {
    TfrxPreviewForm form(simpleReport(), nullptr);
    // Maximised so that the page area has a real size; the fitting entries further down are
    // measured against it.
    ShowWindow(form.hwnd(), SW_SHOWMAXIMIZED);
    const RECT atFull = form.pageView().sheetRect();
    click(form, kZoomInCommand);
    EXPECT_EQ(form.zoomPercent(), zoomInFrom(100));
    EXPECT_EQ(form.toolBar().zoomText(), std::to_wstring(zoomInFrom(100)) + L"%");
    const RECT larger = form.pageView().sheetRect();
    // The sheet on screen must grow by the same factor as the percentage. The tolerance of 0.01
    // leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(larger.right - larger.left) / (atFull.right - atFull.left), zoomInFrom(100) / 100.0,
                0.01);
    click(form, kZoomOutCommand);
    // The first click undoes the zoom in and returns to 100, the second goes one step below it.
    click(form, kZoomOutCommand);
    EXPECT_EQ(form.zoomPercent(), zoomOutFrom(100));

    // A typed zoom is taken with Enter; nonsense leaves the zoom and shows it again.
    const HWND zoom = form.toolBar().zoomBox();
    const struct {
        const wchar_t* typed;
        // The zoom expected after each entry, and the rows build on each other: spaces and a
        // missing percent sign are accepted, giving 80, and then both "abc" and the out-of-range
        // "5000" leave that 80 in force.
        int expected;
    } typed[] = {{L"150%", 150}, {L" 80 ", 80}, {L"abc", 80}, {L"5000", 80}};
    for (const auto& t : typed) {
        SetWindowTextW(zoom, t.typed);
        SetFocus(zoom);
        // Focus given to an editable combo box moves on to its inner edit control, so the key is
        // addressed to whichever window really holds the focus.
        MSG enter = keyDown(GetFocus(), VK_RETURN);
        EXPECT_TRUE(form.preview(enter)) << ui::narrow(t.typed);
        EXPECT_EQ(form.zoomPercent(), t.expected) << ui::narrow(t.typed);
        EXPECT_EQ(form.toolBar().zoomText(), std::to_wstring(t.expected) + L"%");
    }

    // The fitting entries: the whole sheet, or its width, in the page area.
    const int count = int(SendMessageW(zoom, CB_GETCOUNT, 0, 0));
    SendMessageW(zoom, CB_SETCURSEL, WPARAM(count - 1), 0);
    // CB_SETCURSEL changes the selection without notifying the parent, so the notification a
    // user's choice would cause is sent by hand.
    SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(kZoomBox, CBN_SELCHANGE), LPARAM(zoom));
    RECT view, sheet = form.pageView().sheetRect();
    GetClientRect(form.pageView().hwnd(), &view);
    EXPECT_GE(sheet.left, 0);
    EXPECT_GE(sheet.top, 0);
    EXPECT_LE(sheet.right, view.right);
    EXPECT_LE(sheet.bottom, view.bottom);
    EXPECT_GT(sheet.bottom - sheet.top, view.bottom * 8 / 10) << "the page fills the height it fits in";
    SendMessageW(zoom, CB_SETCURSEL, WPARAM(count - 2), 0);
    SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(kZoomBox, CBN_SELCHANGE), LPARAM(zoom));
    sheet = form.pageView().sheetRect();
    // Read again because the new zoom may add or remove scroll bars, which changes the client
    // area.
    GetClientRect(form.pageView().hwnd(), &view);
    EXPECT_LE(sheet.right - sheet.left, view.right);
    EXPECT_GT(sheet.right - sheet.left, view.right * 9 / 10);

    // Ctrl + wheel zooms as the buttons do.
    form.setZoomPercent(100);
    // The low word carries the Ctrl key and the high word the wheel movement; one WHEEL_DELTA is a
    // single notch away from the user, so one zoom step is expected.
    SendMessageW(form.pageView().hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0);
    EXPECT_EQ(form.zoomPercent(), zoomInFrom(100));
}

TEST_F(PreviewWindow, FindMarksMatchesInTurnShowsThemAndSaysWhenNothingMatches) {
    TfrxPreviewForm form(simpleReport(), nullptr);
    ShowWindow(form.hwnd(), SW_SHOWMAXIMIZED);
    // At this zoom the sheet is much larger than the view, so a match is not in sight by chance
    // and finding it has to scroll.
    form.setZoomPercent(400);
    // The search text is in lower case while the cell reads "Total Geral": upper and lower case
    // make no difference, and the repeat below moves on to the next match.
    EXPECT_TRUE(form.findText("total geral"));
    const std::string first = form.highlighted();
    EXPECT_EQ(form.report().findObject(first)->text, "Total Geral");
    EXPECT_TRUE(form.findText("Total Geral"));
    EXPECT_NE(form.highlighted(), first) << "the next match, not the same one";

    // The find box, Enter and F3 find the next match; the marked cell is scrolled into view
    // and painted in the highlight colour.
    SetWindowTextW(form.toolBar().findEdit(), L"1.234.567,89");
    SetFocus(form.toolBar().findEdit());
    MSG enter = keyDown(form.toolBar().findEdit(), VK_RETURN);
    EXPECT_TRUE(form.preview(enter));
    EXPECT_EQ(form.highlighted(), "Memo28");
    const ReportObject& marked = *form.report().findObject("Memo28");
    const RECT sheet = form.pageView().sheetRect();
    // Screen pixels per millimetre, taken from the sheet as it is drawn, so the position holds at
    // whatever zoom and screen resolution are in use.
    const double px = double(sheet.right - sheet.left) / form.report().paperSize.width;
    // From the sheet's corner add the margin, the cell's own offset and 0.3 mm, which brings the
    // point just inside the cell, near its corner and away from the text. At 15 pixels per mm that
    // last part is about 4 pixels.
    const POINT inCell{sheet.left + LONG((form.report().margins.left + marked.rect.left + 0.3) * px),
                       sheet.top + LONG((form.report().margins.top + marked.rect.top + 0.3) * px)};
    RECT view;
    GetClientRect(form.pageView().hwnd(), &view);
    ASSERT_TRUE(PtInRect(&view, inCell)) << "scrolled to the match";
    // Paints the pending area at once. No message loop runs here, so without this GetPixel could
    // still read the picture from before the search.
    UpdateWindow(form.pageView().hwnd());
    const HDC dc = GetDC(form.pageView().hwnd());
    const COLORREF colour = GetPixel(dc, inCell.x, inCell.y);
    ReleaseDC(form.pageView().hwnd(), dc);
    EXPECT_EQ(colour, RGB(kHighlightColour.red(), kHighlightColour.green(), kHighlightColour.blue()));

    MSG f3 = keyDown(form.toolBar().findEdit(), VK_F3);
    EXPECT_TRUE(form.preview(f3));
    EXPECT_EQ(form.highlighted(), "Memo28") << "the only match stays marked";
    EXPECT_FALSE(form.findText("não está na página"));
    // A search without a match also removes the earlier mark, so the old cell does not pass for a
    // result.
    EXPECT_EQ(form.highlighted(), "");
    EXPECT_NE(form.statusText().find("não encontrado"), std::string::npos) << form.statusText();
}

// Each pass runs the menu command with recorders in place of the dialogs and message boxes, then
// compares the request with the format's table entry and looks at the file written.
TEST_F(PreviewWindow, ExportMenuProposesTheFileNamesAndWritesEachFormat) {
    const UnixTempDir dir;
    TfrxPreviewForm form(simpleReport(), nullptr);
    const struct {
        ExportFormat format;
        const char* start; // the file's first bytes
    } cases[] = {{ExportFormat::Pdf, "%PDF-"},
                 {ExportFormat::Jpeg, "\xFF\xD8\xFF"},
                 {ExportFormat::Xlsx, "PK\x03\x04"},
                 {ExportFormat::Html, "<!DOCTYPE html>"},
                 {ExportFormat::Xml, "<?xml"}};
    // The commands are numbered from kExportFormatCommand in menu order, so the cases must stay in
    // that order: Pdf is offset 0 and Xml offset 4.
    int index = 0;
    for (const auto& c : cases) {
        const ExportFormatInfo& info = exportFormatInfo(c.format);
        SCOPED_TRACE(info.suffix);
        // New recorders for each format, so that one dialog call and no message box are counted
        // for this export alone.
        FileDialogRecorder dialogs;
        ui::MessageRecorder boxes;
        dialogs.answer = dir.file(std::string("chosen.") + info.suffix);
        SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(kExportFormatCommand + index++, 0), 0);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        const FileDialogCall& call = dialogs.calls().front();
        EXPECT_TRUE(call.save);
        EXPECT_EQ(call.request.title, "Exportar");
        EXPECT_EQ(call.request.filter, info.filter);
        EXPECT_EQ(call.request.suffix, info.suffix);
        const std::string proposed = proposedExportName(form.report(), c.format);
        EXPECT_EQ(std::filesystem::path(call.request.proposedPath).filename().string(), proposed);
        EXPECT_EQ(proposed, std::string("Balancete - CORVELO 19-9-2019.") + info.suffix);
        // The text after << is evaluated only when the check fails, and then there is a call, so
        // front() is not used on an empty list.
        EXPECT_TRUE(boxes.calls().empty()) << boxes.calls().front().text;
        // strlen can give the length because none of these signatures contains a zero byte; for
        // the JPEG it is 3, for the XLSX 4.
        EXPECT_EQ(fileStart(dialogs.answer, std::strlen(c.start)), c.start);
        EXPECT_NE(form.statusText().find("Exportado para"), std::string::npos);
    }
    // The next dialog opens in the folder of the last export.
    FileDialogRecorder dialogs;
    // This recorder has no answer, so the export is cancelled; only the folder it was offered
    // matters.
    form.exportWithDialog(ExportFormat::Pdf);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(std::filesystem::path(dialogs.calls().front().request.proposedPath).parent_path(),
              std::filesystem::path(dir.path()));
}

TEST_F(PreviewWindow, AFailedExportSaysWhyInPortugueseAndACancelledOneDoesNothing) {
    const UnixTempDir dir;
    TfrxPreviewForm form(simpleReport(), nullptr);
    for (const ExportFormatInfo& info : exportFormats()) {
        SCOPED_TRACE(info.suffix);
        ui::MessageRecorder boxes;
        // The folder "nope" is never created, so each format fails for the same reason and must
        // report it in one message box owned by the form.
        EXPECT_FALSE(form.exportTo(info.format, dir.file(std::string("nope/x.") + info.suffix)));
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls().front().kind, ui::MessageKind::Error);
        EXPECT_NE(boxes.calls().front().text.find("não existe"), std::string::npos)
            << boxes.calls().front().text;
        EXPECT_EQ(boxes.calls().front().parent, form.hwnd());
    }
    FileDialogRecorder dialogs; // answers nothing: cancelled
    ui::MessageRecorder boxes;
    form.exportWithDialog(ExportFormat::Xlsx);
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls().empty());
    // Covers both parts of the test: neither the failed exports nor the cancelled one may leave a
    // file or a folder behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PreviewWindow, APreparedReportSavedFromThePreviewOpensAgainAndABrokenOneChangesNothing) {
    const UnixTempDir dir;
    TfrxPreviewForm saved(prepareReport(loadDashboardFixture("dashboard_comparative")), nullptr);
    {
        // Kept in its own block so that this recorder is gone before the one for the opening
        // dialog is created.
        FileDialogRecorder dialogs;
        dialogs.answer = dir.file("kept.balrep");
        click(saved, kSaveCommand);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(std::filesystem::path(dialogs.calls().front().request.proposedPath).filename().string(),
                  proposedPreparedReportName(saved.report()));
    }
    TfrxPreviewForm other(simpleReport(), nullptr);
    // Lives across both openings, so the count of one at the end means that the good file raised
    // no message and the broken one raised a single message.
    ui::MessageRecorder boxes;
    {
        FileDialogRecorder dialogs;
        dialogs.answer = dir.file("kept.balrep");
        click(other, kOpenCommand);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_FALSE(dialogs.calls().front().save);
    }
    // Comparing the JSON covers the whole report, and the item count after it shows that the page
    // view was rebuilt from the opened report as well.
    EXPECT_EQ(other.report().toJson(), saved.report().toJson());
    EXPECT_EQ(other.pageView().page().items.size(), buildDisplayList(saved.report()).items.size());
    // Valid JSON but not a report, so it is the content that is refused. The temporary stream
    // closes at the end of the statement, and the text is in the file before openFrom reads it.
    std::ofstream(dir.file("bad.balrep")) << "{}";
    EXPECT_FALSE(other.openFrom(dir.file("bad.balrep")));
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(other.report().findObject("Memo185")->text, "COMPARATIVO");
}

TEST_F(PreviewWindow, CopyPutsThePagesPictureOnTheClipboard) {
    TfrxPreviewForm form(simpleReport(), nullptr);
    click(form, kCopyCommand);
    ASSERT_TRUE(OpenClipboard(form.hwnd()));
    // The handle remains the clipboard's property: it is locked for reading and unlocked, but not
    // freed here.
    const HANDLE data = GetClipboardData(CF_DIB);
    ASSERT_NE(data, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
    ASSERT_NE(header, nullptr);
    const SIZE expected = pageImageSize(form.report(), kJpegDpi);
    EXPECT_EQ(header->biWidth, expected.cx);
    // The height in a DIB header is negative when the rows run from the top down, so only its size
    // is compared.
    EXPECT_EQ(std::abs(header->biHeight), expected.cy);
    GlobalUnlock(data);
    CloseClipboard();
    EXPECT_NE(form.statusText().find("copiada"), std::string::npos);
}

TEST_F(PreviewWindow, PrintingTwiceShowsOnlyTheSecondPrintsPage) {
    PrintInput first = loadDashboardFixture("dashboard_comparative");
    // A store code found in the first report only, so any trace of that print in the second window
    // can be searched for.
    first.storeCode = "LOJA-ANTIGA";
    const std::function<bool()> open = [] { return shownWindow(L"TfrxPreviewForm") != nullptr; };
    const std::function<void()> close = [] { DestroyWindow(shownWindow(L"TfrxPreviewForm")); };
    {
        // Posted so that the step returns first and the modal loop then closes the window.
        test::ModalScript script({[] { PostMessageW(shownWindow(L"TfrxPreviewForm"), WM_CLOSE, 0, 0); }},
                                 open, close);
        openPrintPreview(first, nullptr);
        EXPECT_TRUE(script.finished());
    }
    // Copied out while the window is open, because the form no longer exists once openPrintPreview
    // has returned. It stays empty if the step stops early, and then the last comparison fails.
    std::string shownStore;
    test::ModalScript script({[&] {
                                 TfrxPreviewForm* form = previewOf(shownWindow(L"TfrxPreviewForm"));
                                 ASSERT_NE(form, nullptr);
                                 shownStore = form->report().findObject("Memo48")->text;
                                 EXPECT_FALSE(form->findText("LOJA-ANTIGA"));
                                 EXPECT_FALSE(form->findText("COMPARATIVO"));
                                 PostMessageW(form->hwnd(), WM_CLOSE, 0, 0);
                             }},
                             open, close);
    openPrintPreview(loadDashboardFixture("dashboard_simple"), nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(shownStore, "CORVELO");
}

// Reads at most 255 characters; longer text is cut, and a window without text gives an empty
// string.
std::wstring windowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

TEST_F(PreviewWindow, TheNavigatorSaysWhichPageAndItsButtonsFollowThePages) {
    TfrxPreviewForm form(simpleReport(), nullptr);
    EXPECT_EQ(ui::narrow(windowText(form.pageLabel())), form.model().pageText());
    EXPECT_EQ(windowText(form.pageLabel()), L"Página 1 de 1");
    // One page: no move leads anywhere, and a click changes nothing.
    for (int id : {kFirstPageCommand, kPriorPageCommand, kNextPageCommand, kLastPageCommand}) {
        ASSERT_NE(form.control(id), nullptr) << id;
        EXPECT_FALSE(IsWindowEnabled(form.control(id))) << id;
        // The command goes straight to the form, past the disabled button, so the handler itself
        // has to leave the page number alone.
        SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        EXPECT_EQ(form.model().currentPage(), 1);
    }
}

TEST_F(PreviewWindow, TheOutlineListsTheSectionsAndChoosingOneMarksAndShowsIt) {
    TfrxPreviewForm form(simpleReport(), nullptr);
    ShowWindow(form.hwnd(), SW_SHOWMAXIMIZED);
    EXPECT_FALSE(IsWindowVisible(form.outlineTree()));
    click(form, kOutlineCommand);
    EXPECT_TRUE(IsWindowVisible(form.outlineTree()));
    RECT tree, page;
    GetWindowRect(form.outlineTree(), &tree);
    GetWindowRect(form.pageView().hwnd(), &page);
    // Both rectangles are in screen coordinates, so the tree's right edge and the page area's left
    // edge can be compared directly.
    EXPECT_LE(tree.right, page.left) << "the page area gives the tree its width";

    // The tree holds the model's outline: the page, and under it the sections in reading order.
    const HWND outline = form.outlineTree();
    std::vector<std::string> shown;
    // Walks two levels: the roots are pages and their children the sections. Deeper entries, if
    // there were any, would not be collected.
    for (HTREEITEM page1 = TreeView_GetRoot(outline); page1; page1 = TreeView_GetNextSibling(outline, page1))
        for (HTREEITEM item = TreeView_GetChild(outline, page1); item;
             item = TreeView_GetNextSibling(outline, item)) {
            wchar_t text[128] = {};
            TVITEMW data{};
            // With TVIF_TEXT the control writes the label into the buffer given in pszText, up to
            // cchTextMax characters, so the buffer must outlive the call.
            data.mask = TVIF_TEXT;
            data.hItem = item;
            data.pszText = text;
            data.cchTextMax = 128;
            SendMessageW(outline, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
            shown.push_back(ui::narrow(text));
        }
    std::vector<std::string> expected;
    // Only the first page's sections are expected, although the loop above collects those of each
    // root; the two agree because this report has one page.
    for (const OutlineNode& section : form.model().outline().front().children)
        expected.push_back(section.text);
    EXPECT_EQ(shown, expected);
    // Keeps the comparison above from passing merely because both lists are empty.
    ASSERT_GE(expected.size(), 10u);

    form.setZoomPercent(400);
    ASSERT_TRUE(form.chooseOutlineEntry("Saldos"));
    const ReportObject* marked = form.report().findObject(form.highlighted());
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->text, "Saldos");
    EXPECT_FALSE(form.statusText().empty());
    // Scrolled so that the section's heading is in view.
    const RECT sheet = form.pageView().sheetRect();
    // Adds the sheet position to the section's rectangle; the scale and the scroll position are
    // applied below, as in the find test.
    const RectMm onSheet = placedOnSheet(form.report(), marked->rect);
    const double px = double(sheet.right - sheet.left) / form.report().paperSize.width;
    const POINT corner{sheet.left + LONG(onSheet.left * px), sheet.top + LONG(onSheet.top * px)};
    RECT view;
    GetClientRect(form.pageView().hwnd(), &view);
    EXPECT_TRUE(PtInRect(&view, corner));
    grabWindow(form.hwnd(), "preview-outline");
    // The page's own entry unmarks.
    ASSERT_TRUE(form.chooseOutlineEntry(form.model().outline().front().text));
    EXPECT_EQ(form.highlighted(), "");
    click(form, kOutlineCommand);
    EXPECT_FALSE(IsWindowVisible(form.outlineTree()));
}

// Format and folder must outlive the form that used them: the first preview is destroyed before
// the second is created, yet the second offers XLSX in the same folder.
TEST_F(PreviewWindow, QuickExportWritesTheLastFormatIntoTheLastFolderAndAsksBeforeReplacing) {
    const UnixTempDir dir;
    {
        // A first preview exports an XLSX through the dialog: the next quick export is XLSX there.
        TfrxPreviewForm first(simpleReport(), nullptr);
        FileDialogRecorder dialogs;
        dialogs.answer = dir.file("antes.xlsx");
        first.exportWithDialog(ExportFormat::Xlsx);
        EXPECT_EQ(ui::narrow(windowText(first.toolBar().control(kQuickExportCommand))), "Exportar XLSX");
    }
    TfrxPreviewForm form(simpleReport(), nullptr);
    const HWND quick = form.toolBar().control(kQuickExportCommand);
    EXPECT_EQ(ui::narrow(windowText(quick)), form.model().quickExportText());
    EXPECT_EQ(ui::narrow(windowText(quick)), "Exportar XLSX");
    // The name comes from the model and the folder from the earlier export, so finding the file
    // here proves both parts of the choice.
    const std::string target = dir.file(form.model().quickExportName());
    EXPECT_NE(ui::narrow(form.toolBar().tip(kQuickExportCommand)).find(form.model().quickExportName()),
              std::string::npos);
    {
        FileDialogRecorder dialogs;
        ui::MessageRecorder boxes;
        click(form, kQuickExportCommand);
        EXPECT_TRUE(dialogs.calls().empty()) << "no dialog: the name is the proposed one";
        EXPECT_TRUE(boxes.calls().empty());
        EXPECT_EQ(fileStart(target, 2), "PK");
    }
    // The file is there now: the user is asked; No keeps the file as it is.
    std::ofstream(target, std::ios::binary | std::ios::trunc) << "kept";
    {
        ui::MessageRecorder boxes;
        // Stands for the answer No. Changing it to true below lets the same click go through, and
        // the file then begins with "PK" again.
        boxes.questionAnswer = false;
        click(form, kQuickExportCommand);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls().front().kind, ui::MessageKind::Question);
        EXPECT_NE(boxes.calls().front().text.find("já existe"), std::string::npos);
        EXPECT_EQ(fileStart(target, 4), "kept");
        boxes.questionAnswer = true;
        click(form, kQuickExportCommand);
        EXPECT_EQ(fileStart(target, 2), "PK");
    }
}

TEST_F(PreviewWindow, APageSetupChangesThePageAndOneWithoutRoomIsRefused) {
    TfrxPreviewForm form(simpleReport(), nullptr);
    PageSetup setup = form.model().pageSetup();
    // Portrait turns the sheet to 210 by 297 mm, which both the report and the page on display
    // must show after the change.
    setup.landscape = false;
    setup.margins = {20, 15, 20, 15};
    ASSERT_TRUE(form.applyPageSetup(setup));
    EXPECT_EQ(form.statusText(), "Página configurada.");
    EXPECT_EQ(form.report().paperSize, (SizeMm{210, 297}));
    EXPECT_EQ(form.pageView().page().sheet, (SizeMm{210, 297})) << "the page shown follows";

    ui::MessageRecorder boxes;
    // A copy of the accepted setup in which only the margins differ, so they alone can be the
    // reason for the refusal.
    PageSetup tight = setup;
    tight.margins = {100, 10, 100, 10};
    EXPECT_FALSE(form.applyPageSetup(tight));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls().front().kind, ui::MessageKind::Error);
    // The box must show the same text that pageSetupProblem returns for this setup, so the two
    // cannot drift apart.
    EXPECT_EQ(boxes.calls().front().text, pageSetupProblem(tight));
    EXPECT_EQ(form.model().pageSetup().margins, setup.margins) << "the setup in force stays";
}

} // namespace
