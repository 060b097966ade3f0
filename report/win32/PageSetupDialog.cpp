/*
 * Presets the system's page setup dialog from a PageSetup, runs it, and reads the choice back into
 * a copy, so fields the dialog does not cover keep their values. The printer's name and settings
 * go in as global memory blocks, and the handles are taken back before the outcome is examined.
 * Paper and margins cross the border in hundredths of a millimetre.
 */
#include "report/win32/PageSetupDialog.h"

#include <commdlg.h>

#include <cmath>
#include <string>

#include "platform/ui/WideText.h"
#include "report/model/SafeWrite.h"
#include "report/win32/PrinterSettings.h"

namespace sorvane::report {
namespace {

// The dialog counts in hundredths of a millimetre.
LONG hundredths(double mm) {
    // Rounding matters because a product such as 12.7 * 100 may land just beside 1270, and
    // truncation could lose a unit.
    return LONG(std::lround(mm * 100.0));
}

double millimetres(LONG value) {
    return value / 100.0;
}

} // namespace

std::optional<PageSetup> askPageSetup(HWND owner, const PageSetup& setup) {
    const std::string printer = setup.printer.empty() ? defaultPrinterName() : setup.printer;
    if (printer.empty()) throw ExportError("Nenhuma impressora está instalada.");
    GlobalBlock mode, names(devNamesOf(ui::wide(printer)));
    std::vector<unsigned char> settings = printerSettings(ui::wide(printer));
    if (!settings.empty()) {
        // A size that paperOf does not know is offered as A4, and an OK then replaces the old
        // size.
        const PaperSize* paper = paperOf(setup.paper);
        setPaper(*reinterpret_cast<DEVMODEW*>(settings.data()), paper ? paper->code : DMPAPER_A4,
                 setup.landscape);
        mode.handle() = globalCopy(settings.data(), settings.size());
    }

    PAGESETUPDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hDevMode = mode.handle();
    dialog.hDevNames = names.handle();
    dialog.Flags = PSD_INHUNDREDTHSOFMILLIMETERS | PSD_MARGINS;
    dialog.rtMargin = {hundredths(setup.margins.left), hundredths(setup.margins.top),
                       hundredths(setup.margins.right), hundredths(setup.margins.bottom)};
    const BOOL chosen = PageSetupDlgW(&dialog);
    // The dialog may have replaced both blocks; the holders free what it hands back.
    mode.handle() = dialog.hDevMode;
    names.handle() = dialog.hDevNames;
    if (!chosen) {
        const DWORD error = CommDlgExtendedError();
        if (error == 0) return std::nullopt; // cancelled
        throw ExportError("Não foi possível mostrar a configuração da página (erro " + std::to_string(error) +
                          ").");
    }

    PageSetup result = setup;
    // The paper's size as the page lies: turned when landscape.
    const double w = millimetres(dialog.ptPaperSize.x), h = millimetres(dialog.ptPaperSize.y);
    // Kept as short side, long side: a sheet reported as 297 x 210 becomes 210 x 297, and only the
    // landscape flag records the turn.
    result.paper = {std::min(w, h), std::max(w, h)};
    if (const Locked<DEVMODEW> chosenMode(dialog.hDevMode);
        chosenMode.get() && (chosenMode.get()->dmFields & DM_ORIENTATION))
        result.landscape = chosenMode.get()->dmOrientation == DMORIENT_LANDSCAPE;
    else
        result.landscape = w > h;
    result.margins = {millimetres(dialog.rtMargin.left), millimetres(dialog.rtMargin.top),
                      millimetres(dialog.rtMargin.right), millimetres(dialog.rtMargin.bottom)};
    const std::string picked = printerOf(dialog.hDevNames);
    // The default printer chosen as it was stays "the default", so that it follows the system.
    if (!(setup.printer.empty() && picked == printer)) result.printer = picked;
    return result;
}

} // namespace sorvane::report
