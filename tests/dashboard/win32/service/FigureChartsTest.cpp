// A figure's charts in the Win32 dashboard against velmora-service: a right click on a figure
// offers them; the 13-month evolution loads in its window one request at a time and its values
// are the service's balance answers read here; a month the service fails is a gap with its
// reason, never a zero; "Cancelar" stops the loading; "Comparar lojas" shows the eight stores'
// records without a request; the PNG decodes and the CSV holds the chart's values.
#include <objbase.h>
#include <wincodec.h>

#include "dashboard/model/FigureHistory.h"
#include "dashboard/model/PanelTable.h"
#include "dashboard/win32/charts/ChartImage.h"
#include "platform/ui/WideText.h"
#include "report/win32/FileDialogs.h"
#include "report/win32/ImageEncoding.h"
#include "report/win32/PageImage.h"
#include "shell/StoreTable.h"
#include "tests/dashboard/win32/service/ServiceDashboard.h"
#include "tests/detail/win32/ModalScript.h"

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

// The two names must stay a pair: the label finds the panel row whose charts are opened, and the
// field reads the same figure from the service's record for comparison.
constexpr std::string_view kLabel = "Label21"; // Estoque total: the record's estoqueTotal
constexpr std::string_view kField = "estoqueTotal";

// Dispatches messages until `done` (or the time is up): inside a script's step, this is the
// modal window's own loop running on.
void pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    // `done` is tested before the clock, so a condition already met returns without pumping.
    // Running out of time is not reported here; the caller's checks on what it then reads have to
    // show it.
    for (const auto end = std::chrono::steady_clock::now() + limit;
         !done() && std::chrono::steady_clock::now() < end;) {
        pumpMessages();
        std::this_thread::sleep_for(10ms);
    }
}

// Reads in binary mode so that line ends arrive as they were written, which the comparison with
// chartCsv needs. A file that cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG file decoded by the Windows Imaging Component: its size and how many of its pixels
// are not white (the drawing).
struct DecodedImage {
    // Turns true only after the pixels have been copied; width and height may already be set while
    // it is still false, so check it first.
    bool decoded = false;
    UINT width = 0, height = 0;
    int inked = 0;
};

// Runs the WIC steps as a chain in which each starts only if the one before succeeded. The
// pointers start as null, so the release at the end works from whichever step the chain stopped
// at.
DecodedImage decodePng(const std::filesystem::path& path) {
    DecodedImage out;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(path.wstring().c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder))) {
        GUID container{};
        // WIC picks a decoder by the file's content and not by its suffix, so another image format
        // saved under a .png name would decode too; the container check turns it away.
        if (SUCCEEDED(decoder->GetContainerFormat(&container)) && container == GUID_ContainerFormatPng &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&out.width, &out.height)) &&
            SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
            SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                            nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
            // Rows of three bytes per pixel are rounded up to a multiple of four: a width of 5
            // needs 15 bytes, and (15 + 3) & ~3 gives 16. CopyPixels and the indexing below must
            // use the same stride.
            const UINT stride = (out.width * 3 + 3) & ~3u;
            std::vector<BYTE> pixels(std::size_t(stride) * out.height);
            if (SUCCEEDED(converter->CopyPixels(nullptr, stride, UINT(pixels.size()), pixels.data()))) {
                out.decoded = true;
                for (UINT y = 0; y < out.height; ++y)
                    for (UINT x = 0; x < out.width; ++x) {
                        // The first pixel of row y starts at y * stride, not at y * width * 3,
                        // because a row may end in padding.
                        const BYTE* p = &pixels[std::size_t(y) * stride + x * 3];
                        // One channel below 200 is enough, and a pixel counts once: (199, 255,
                        // 255) is inked, (200, 200, 200) is not. Very pale shades therefore count
                        // as background.
                        if (p[0] < 200 || p[1] < 200 || p[2] < 200) ++out.inked;
                    }
            }
        }
    }
    // Released in the reverse order of their creation and before CoUninitialize, since COM objects
    // must not be used after it. Steps that never ran left a null, which is skipped.
    for (IUnknown* u : std::initializer_list<IUnknown*>{converter, frame, decoder, factory})
        if (u) u->Release();
    CoUninitialize();
    return out;
}

// The window's picture as the PNG `name` in the folder SORVANE_CHART_SCREENSHOTS names, for a
// person to look at; nothing without it.
void saveScreenshot(HWND window, const char* name) {
    const char* folder = std::getenv("SORVANE_CHART_SCREENSHOTS");
    if (!folder || !*folder) return;
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    // The rectangle is in screen coordinates and includes the window's frame, which is why the
    // copy below reads from the screen's DC at r.left and r.top. Whatever covers the window at
    // that moment is copied too.
    RECT r;
    GetWindowRect(window, &r);
    report::PageImage image = report::blankImage(r.right - r.left, r.bottom - r.top, 96);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(memory, image.bitmap.get());
    BitBlt(memory, 0, 0, image.width, image.height, screen, r.left, r.top, SRCCOPY);
    // GDI may hold drawing calls back in a batch; flushing finishes the copy before encodeImage
    // reads the bitmap.
    GdiFlush();
    // The bitmap belongs to `image`, so it is taken out of the memory DC before that DC is
    // deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::ofstream(path, std::ios::binary) << report::encodeImage(image, report::ImageFile::Png, 96);
}

// Adds to the open dashboard what the chart tests share: the figure's row, a folder for exported
// files and the count of requests. Since a chart window runs its own message loop, a test acts on
// it in script steps, copies what it needs into locals and checks those after the window is gone.
class FigureCharts : public ServiceDashboard {
protected:
    void SetUp() override {
        // The base opens the dashboard first, because the stamp checked below belongs to its form.
        // A failed ASSERT here skips the test's body, while TearDown still runs.
        ServiceDashboard::SetUp();
        row = panelRowOfLabel(kLabel);
        ASSERT_GE(row, 0);
        ASSERT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();
        // The process id keeps programs running at the same time out of each other's folder. The
        // tests of one program reuse the name, as TearDown empties it between them.
        folder = std::filesystem::temp_directory_path() /
                 ("sorvane-charts-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The form and its windows go before the folder. The error code keeps a folder that cannot
        // be removed from throwing out of TearDown.
        ServiceDashboard::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // The chart opened for `row`, with `steps` run inside its window (the first once it shows);
    // a window left open is closed.
    void withChart(FigureChart chart, std::vector<ModalScript::Step> steps) {
        // The script has to exist before openFigureChart, because that call comes back only after
        // the chart window has closed; the steps run during it. That is also why finished() can be
        // checked right after the call.
        ModalScript script(
            std::move(steps), [&] { return form->chartWindow() && form->chartWindow()->alive(); },
            [&] { DestroyWindow(form->chartWindow()->hwnd()); });
        form->openFigureChart(row, chart);
        EXPECT_TRUE(script.finished());
    }
    // Dereferences without a check, so it may be used only while a chart window exists, which in
    // practice means inside a script step.
    TChartWindow& window() { return *form->chartWindow(); }
    bool gapListShown() { return IsWindowVisible(window().gapListBox()) != FALSE; }
    // The gap list's place in the window's client coordinates.
    RECT gapListRect() {
        RECT r;
        GetWindowRect(window().gapListBox(), &r);
        // A RECT is passed as its two corner points, hence the count of 2. The null source window
        // stands for screen coordinates, which is what GetWindowRect returned.
        MapWindowPoints(nullptr, window().hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Posted and not sent, so the step that calls it returns before the window handles the close.
    void closeWindow() { PostMessageW(window().hwnd(), WM_CLOSE, 0, 0); }

    // Negative until SetUp has found the figure's row; SetUp refuses to go on with a negative one.
    int row = -1;
    std::filesystem::path folder;
    ServiceRequests requests{pumpMessages};
};

TEST_F(FigureCharts, TheEvolutionIsTheThirteenBalanceAnswersExportedToPngAndCsv) {
    const auto days = historyDays(kCalculation);
    // The dashboard's own requests from SetUp are already in the log; marking here leaves them out
    // of the comparison below.
    requests.mark();
    bool progressShown = false, exportsWaited = false, gapsShown = true;
    std::string firstSummary;
    ChartData chart;
    std::string tip, expectedTip;
    report::FileDialogRecorder dialogs;
    withChart(FigureChart::Trend, {[&] {
                                       // These first reads come before any pumping in this step,
                                       // while the months are still loading. After pumpUntil the
                                       // same questions would have other answers.
                                       progressShown = IsWindowVisible(window().progressBar()) &&
                                                       IsWindowVisible(window().cancelButton());
                                       exportsWaited = !IsWindowEnabled(window().exportPngButton());
                                       firstSummary = window().summary();
                                       pumpUntil([&] { return !window().loading(); });
                                       chart = window().chart();
                                       gapsShown = gapListShown();
                                       const ChartGeometry g = window().geometry();
                                       // Anchors and points share their index, so the tip over
                                       // anchor 5 must be the text made from point 5.
                                       tip = window().toolTipAt(g.anchors[5]);
                                       expectedTip = pointToolTip(chart.points[5]);
                                       saveScreenshot(window().hwnd(), "evolucao.png");
                                       // The recorder answers the save dialog with this path.
                                       // BM_CLICK is sent, so the handler has run when the call
                                       // returns, and the answer can be replaced for the CSV
                                       // export.
                                       dialogs.answer = (folder / "evolucao.png").string();
                                       SendMessageW(window().exportPngButton(), BM_CLICK, 0, 0);
                                       dialogs.answer = (folder / "evolucao.csv").string();
                                       SendMessageW(window().exportCsvButton(), BM_CLICK, 0, 0);
                                   },
                                   [&] { closeWindow(); }});
    EXPECT_TRUE(progressShown) << "a progress bar and Cancelar while the months load";
    EXPECT_TRUE(exportsWaited);
    // With a start position of 0, rfind can match only at the beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(firstSummary.rfind("Carregando ", 0), 0u) << firstSummary;

    // One balance request per month, in time order, nothing else.
    std::vector<std::string> expectedRoutes;
    // The route writes month and day without leading zeros: 19 September 2019 ends in "2019-9-19".
    for (Date d : days)
        expectedRoutes.push_back(balanceRouteOf(d));
    // Comparing whole lists checks number, order and repetition at once. It must come before the
    // serviceRecord calls below, which send requests of their own to the same service and would be
    // counted.
    EXPECT_EQ(requests.sent(), expectedRoutes);

    // Each month's value is the service's record of that day, read here.
    ASSERT_EQ(chart.points.size(), std::size_t(kHistoryMonths));
    // Days and points run in parallel, oldest first, so index i names the same month in both; the
    // size check above keeps the indexing in range.
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(chart.points[i].label);
        const BalanceValues record = serviceRecord(days[i]);
        ASSERT_TRUE(record.present);
        EXPECT_EQ(chart.points[i].state, PointState::Value);
        ASSERT_TRUE(chart.points[i].value);
        EXPECT_DOUBLE_EQ(*chart.points[i].value, record.number(std::string(kField)));
    }
    EXPECT_EQ(chart.points.back().label, monthLabel(kCalculation));
    EXPECT_FALSE(gapsShown) << "no month without a value: no empty list under the chart";
    EXPECT_FALSE(tip.empty());
    EXPECT_EQ(tip, expectedTip) << "the point's tool tip, in Brazilian format";

    // The proposed names, the PNG decoding to a drawing, the CSV with the chart's values.
    ASSERT_EQ(dialogs.calls().size(), 2u);
    // The size is compared first because the subtraction would wrap around for a text shorter than
    // the ending.
    const auto endsWith = [](const std::string& s, const std::string& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    // The backslash in front makes the stem the whole file name; without it a longer name that
    // merely ends in the stem would pass.
    EXPECT_TRUE(endsWith(dialogs.calls()[0].request.proposedPath, "\\" + chart.fileStem + ".png"))
        << dialogs.calls()[0].request.proposedPath;
    EXPECT_TRUE(endsWith(dialogs.calls()[1].request.proposedPath, "\\" + chart.fileStem + ".csv"))
        << dialogs.calls()[1].request.proposedPath;
    const DecodedImage png = decodePng(folder / "evolucao.png");
    ASSERT_TRUE(png.decoded);
    EXPECT_EQ(png.width, UINT(kChartImageWidth));
    EXPECT_EQ(png.height, UINT(kChartImageHeight));
    // A blank white picture would count 0, so this tells a drawing from an image that only has the
    // right size.
    EXPECT_GT(png.inked, 2000) << "the line, its marks and labels drawn";
    EXPECT_EQ(fileText(folder / "evolucao.csv"), chartCsv(chart));
}

TEST_F(FigureCharts, AMonthTheServiceFailsIsAGapWithItsReasonAndCancelStopsTheLoading) {
    // The calculation date whose evolution reaches the month the service answers with 500.
    const Date failing = dateNamed("SERVICE_ERROR_MONTH_END");
    // The evolution ends at the calculation date's month, so 15 June reaches back to June of the
    // year before. The failing date must be one of the days in that span, which the ASSERT on `at`
    // checks.
    const Date calculation{failing.year() + std::chrono::years(0), std::chrono::month(6),
                           std::chrono::day(15)};
    putCalculationDate(calculation);
    clickAtualizar();
    // Setting the picker reports no change, so the refresh click is what carries the date into the
    // model. If it had not arrived, the evolution would cover other months than the ones computed
    // here.
    ASSERT_EQ(form->model().inputs().calculation, calculation);
    const auto days = historyDays(calculation);
    const auto at = std::find(days.begin(), days.end(), failing);
    ASSERT_NE(at, days.end());
    // This index serves the days, the chart's points and the anchors alike.
    const std::size_t gap = std::size_t(at - days.begin());

    ChartData chart;
    std::string gapList, summary, tip;
    bool gapsShown = false;
    RECT listRect{}, plot{}, buttonRect{};
    withChart(FigureChart::Trend, {[&] {
                                       pumpUntil([&] { return !window().loading(); });
                                       chart = window().chart();
                                       gapList = window().gapList();
                                       gapsShown = gapListShown();
                                       listRect = gapListRect();
                                       plot = window().geometry().plot;
                                       GetWindowRect(window().exportPngButton(), &buttonRect);
                                       // Brings the button into the same client coordinates as the
                                       // list, so that their edges can be compared below.
                                       MapWindowPoints(nullptr, window().hwnd(),
                                                       reinterpret_cast<POINT*>(&buttonRect), 2);
                                       summary = window().summary();
                                       tip = window().toolTipAt(window().geometry().anchors[gap]);
                                   },
                                   [&] { closeWindow(); }});
    ASSERT_EQ(chart.points.size(), days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(chart.points[i].label);
        if (i == gap) {
            EXPECT_EQ(chart.points[i].state, PointState::Gap);
            EXPECT_FALSE(chart.points[i].value) << "a failed month is no zero";
            EXPECT_NE(chart.points[i].reason.find("500"), std::string::npos) << chart.points[i].reason;
        } else {
            EXPECT_EQ(chart.points[i].state, PointState::Value);
            ASSERT_TRUE(chart.points[i].value);
            EXPECT_DOUBLE_EQ(*chart.points[i].value, serviceRecord(days[i]).number(std::string(kField)));
        }
    }
    // Equality with a single point's text also proves that no other month is listed.
    EXPECT_EQ(gapList, pointToolTip(chart.points[gap])) << "the failed month listed with its reason";
    EXPECT_TRUE(gapsShown) << "the list shows once a month has no value";
    EXPECT_GE(listRect.top, plot.bottom) << "the list under the chart, not over it";
    EXPECT_LE(listRect.bottom, buttonRect.top) << "and above the buttons";
    EXPECT_EQ(tip, pointToolTip(chart.points[gap]));
    EXPECT_EQ(summary, "1 de 13 meses sem valor");

    // Cancelar after the first month: nothing more is asked, the loaded month keeps its value.
    requests.mark();
    int doneAtCancel = 0;
    bool shownBeforeCancel = true, shownAfterCancel = false;
    int plotBottomBefore = 0, plotBottomAfter = 0;
    withChart(FigureChart::Trend, {[&] {
                                       // Waits for at least one month, not exactly one: more may
                                       // be done when the pump stops. The checks below therefore
                                       // work with the number read at the click.
                                       pumpUntil([&] { return window().history()->done() >= 1; });
                                       shownBeforeCancel = gapListShown();
                                       plotBottomBefore = window().geometry().plot.bottom;
                                       SendMessageW(window().cancelButton(), BM_CLICK, 0, 0);
                                       doneAtCancel = window().history()->done();
                                       // Anything the loading still had queued is handled before
                                       // the chart is read, so a month arriving after the
                                       // cancellation would show up in the checks.
                                       pumpMessages();
                                       chart = window().chart();
                                       summary = window().summary();
                                       shownAfterCancel = gapListShown();
                                       plotBottomAfter = window().geometry().plot.bottom;
                                   },
                                   [&] { closeWindow(); }});
    EXPECT_GE(doneAtCancel, 1);
    // If all months had loaded, the click would have cancelled nothing and the checks after it
    // would prove little.
    EXPECT_LT(doneAtCancel, kHistoryMonths);
    // As many requests as finished months: none was sent ahead for a month that was then dropped.
    EXPECT_EQ(requests.sent().size(), std::size_t(doneAtCancel));
    EXPECT_EQ(summary, "Carregamento cancelado");
    EXPECT_EQ(chart.points[0].state, PointState::Value);
    EXPECT_EQ(chart.points.back().state, PointState::Gap);
    EXPECT_EQ(chart.points.back().reason, "Carregamento cancelado");
    // Before the failing month loads nothing is listed and the chart takes the room; the
    // cancelled months are gaps, so the list shows and the chart gives it its strip.
    if (std::size_t(doneAtCancel) <= gap) {
        // With n months done, indexes 0 to n - 1 are loaded. If the gap is at index 8, eight done
        // months end at index 7 and nothing has failed yet; the ninth would bring the list up
        // before the cancellation.
        EXPECT_FALSE(shownBeforeCancel);
    }
    EXPECT_TRUE(shownAfterCancel);
    if (!shownBeforeCancel) {
        // Compared only if the list was hidden before. A list already shown had taken its strip,
        // and the plot would not shrink again.
        EXPECT_LT(plotBottomAfter, plotBottomBefore);
    }
}

// Drives the real path, from mouse click through menu to chart window, where the other tests call
// openFigureChart directly.
TEST_F(FigureCharts, ARightClickOffersBothChartsAndCompararLojasShowsTheEightRecordsWithoutARequest) {
    std::vector<std::string> items;
    ChartData chart;
    ChartKind kind = ChartKind::Line;
    requests.mark();
    ModalScript script(
        {[&] { // inside the menu the right click opened
             const HMENU menu = form->figureMenu().openMenu();
             // ASSERT returns from this lambda only, which is enough to keep a null menu from the
             // calls below; the empty `items` then fails after the script.
             ASSERT_NE(menu, nullptr);
             for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                 wchar_t text[80] = {};
                 // Items are addressed by position, not by command id. A separator would leave the
                 // buffer empty and so appear as an empty text in `items`.
                 GetMenuStringW(menu, UINT(i), text, 80, MF_BYPOSITION);
                 items.push_back(ui::narrow(text));
             }
             // The second item chosen on the keyboard.
             std::vector<INPUT> keys;
             // Nothing is highlighted when the menu opens, so the first Down lands on the first
             // item and the second on "Comparar lojas". Each key needs its press and its release,
             // six events in all.
             for (WORD key : {WORD(VK_DOWN), WORD(VK_DOWN), WORD(VK_RETURN)})
                 for (DWORD flags : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
                     INPUT in{};
                     in.type = INPUT_KEYBOARD;
                     in.ki.wVk = key;
                     in.ki.dwFlags = flags;
                     keys.push_back(in);
                 }
             SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT));
         },
         [&] { // inside the chart window
             // If the menu opened no chart, window() would dereference null. Leaving here keeps
             // `chart` empty, and the size check at the end reports it.
             if (!form->chartWindow()) return;
             saveScreenshot(window().hwnd(), "lojas.png");
             chart = window().chart();
             kind = window().kind();
             closeWindow();
         }},
        [&] { return form->chartWindow() && form->chartWindow()->alive(); },
        [&] { DestroyWindow(form->chartWindow()->hwnd()); });
    // SendInput's keys go to the foreground window, not to a chosen one, so the host must be in
    // front before the menu opens.
    SetForegroundWindow(host);
    const RECT figure = form->SC().figureRect(row);
    const LPARAM inside = MAKELPARAM((figure.left + figure.right) / 2, (figure.top + figure.bottom) / 2);
    // The click goes in only after the script is built, because the script's first step has to run
    // while the menu is open.
    SendMessageW(form->SC().hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, inside);
    SendMessageW(form->SC().hwnd(), WM_RBUTTONUP, 0, inside);
    script.runToEnd();
    EXPECT_EQ(items, (std::vector<std::string>{"Evolução nos últimos 13 meses", "Comparar lojas"}));
    EXPECT_EQ(form->detailWindow(), nullptr) << "the right click opens no detail";
    // Asked before the loop below, whose serviceRecord calls each send a request.
    EXPECT_TRUE(requests.sent().empty()) << "from the answer already loaded";

    ASSERT_EQ(chart.points.size(), std::size_t(kStoreCount));
    EXPECT_EQ(kind, ChartKind::Bars);
    // `s` is both the bar's position and the store the record is filtered to, so bars in another
    // order than the store table fail on label and value.
    for (int s = 0; s < kStoreCount; ++s) {
        SCOPED_TRACE(storeCaptionAt(s));
        EXPECT_EQ(chart.points[std::size_t(s)].label, storeCaptionAt(s));
        ASSERT_TRUE(chart.points[std::size_t(s)].value);
        EXPECT_DOUBLE_EQ(*chart.points[std::size_t(s)].value,
                         serviceRecord(kCalculation, s).number(std::string(kField)));
    }
}

} // namespace
} // namespace sorvane::test
