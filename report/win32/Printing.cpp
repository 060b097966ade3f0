/*
 * Gets a printer's device context and prints the report on it as a single page. The context comes
 * either from openPrinter by name or from askPrinter through the system dialog, and both force the
 * report's paper and orientation on it before printReport starts the document. Failures are thrown
 * as ExportError with a message for the user, while a dialog left without printing yields an empty
 * PrinterDc, which callers must test because printReport throws on it.
 */
#include "report/win32/Printing.h"

#include <commdlg.h>

#include "platform/ui/WideText.h"
#include "report/model/PageSetup.h"
#include "report/model/SafeWrite.h"
#include "report/win32/PrinterSettings.h"

namespace sorvane::report {
namespace {

// DMPAPER code of the report's paper; A4 for a size the page setup does not offer.
int paperCode(const Report& report) {
    const PaperSize* paper = paperOf(report.paperSize);
    return paper ? paper->code : DMPAPER_A4;
}

std::string quoted(const std::string& printer) {
    return "\"" + printer + "\"";
}

// Settles the name before anything is opened, so both ways to a printer fail with the same message
// when none is named and there is no default.
std::string chosenOrDefault(const std::string& printer) {
    const std::string name = printer.empty() ? defaultPrinterName() : printer;
    if (name.empty()) throw ExportError("Nenhuma impressora está instalada.");
    return name;
}

} // namespace

PrinterDc openPrinter(const Report& report, const std::string& printer) {
    const std::string name = chosenOrDefault(printer);
    const std::wstring wideName = ui::wide(name);
    std::vector<unsigned char> settings = printerSettings(wideName);
    // An empty vector must stop here, as the cast below needs a whole DEVMODEW behind it.
    if (settings.empty()) throw ExportError("A impressora " + quoted(name) + " não está disponível.");
    auto* mode = reinterpret_cast<DEVMODEW*>(settings.data());
    setPaper(*mode, paperCode(report), report.landscape());
    const HDC dc = CreateDCW(L"WINSPOOL", wideName.c_str(), nullptr, mode);
    if (!dc) throw ExportError("Não foi possível abrir a impressora " + quoted(name) + ".");
    return PrinterDc(dc, name);
}

PrinterDc askPrinter(HWND owner, const Report& report, const std::string& printer) {
    const std::string name = chosenOrDefault(printer);
    // The mode holder stays null when the settings can't be read, and the dialog then starts
    // without a preset paper.
    GlobalBlock mode, names(devNamesOf(ui::wide(name)));
    std::vector<unsigned char> settings = printerSettings(ui::wide(name));
    if (!settings.empty()) {
        setPaper(*reinterpret_cast<DEVMODEW*>(settings.data()), paperCode(report), report.landscape());
        mode.handle() = globalCopy(settings.data(), settings.size());
    }

    PRINTDLGEXW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hDevMode = mode.handle();
    dialog.hDevNames = names.handle();
    // There is just one page, so the page range, selection and current page choices are off.
    // Copies and collation stay in the DEVMODE for the driver to carry out, because printReport
    // sends the page once.
    dialog.Flags =
        PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nStartPage = START_PAGE_GENERAL;
    dialog.nMinPage = dialog.nMaxPage = 1;
    const HRESULT shown = PrintDlgExW(&dialog);
    // The dialog may have replaced both blocks; the holders free what it hands back.
    mode.handle() = dialog.hDevMode;
    names.handle() = dialog.hDevNames;
    PrinterDc chosen;
    // The context is taken into its holder before the result is checked, so the throw and the
    // early return below both delete it.
    if (dialog.hDC) {
        const std::string picked = printerOf(dialog.hDevNames);
        chosen = PrinterDc(dialog.hDC, picked.empty() ? name : picked);
    }
    if (FAILED(shown))
        throw ExportError("Não foi possível mostrar a janela de impressão (erro " +
                          std::to_string(static_cast<unsigned long>(shown)) + ").");
    // Closing the dialog by Cancel or after Apply alone also ends here: only Print goes on.
    if (dialog.dwResultAction != PD_RESULT_PRINT || !chosen) return {};
    // The report prints on its own paper and orientation whatever the dialog's settings.
    if (const Locked<DEVMODEW> changed(dialog.hDevMode); changed.get()) {
        setPaper(*changed.get(), paperCode(report), report.landscape());
        // The context was created with the dialog's settings, so the changed DEVMODE must be
        // applied to it again, and before StartDocW, since a context can't be reset inside a
        // document.
        ResetDCW(chosen.get(), changed.get());
    }
    return chosen;
}

void printReport(const Report& report, const PrinterDc& printer, const std::string& outputFile) {
    if (!printer) throw ExportError("Nenhuma impressora foi escolhida.");
    const HDC dc = printer.get();
    const std::wstring title =
        ui::wide(report.exportFileName.empty() ? std::string("Balancete") : report.exportFileName);
    // DOCINFOW only points at its strings, so title and output are locals that outlive the
    // StartDocW call.
    const std::wstring output = ui::wide(nativePath(outputFile));
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title.c_str();
    document.lpszOutput = outputFile.empty() ? nullptr : output.c_str();
    if (StartDocW(dc, &document) <= 0)
        throw ExportError("Não foi possível iniciar a impressão na impressora " + quoted(printer.printer()) +
                          ".");
    bool printed = StartPage(dc) > 0;
    if (printed) {
        paintReport(dc, report, printerSheet(dc, report));
        printed = EndPage(dc) > 0;
    }
    // A failed StartPage skips painting and EndPage; either failure drops the started job with
    // AbortDoc instead of ending it.
    if (!printed) {
        AbortDoc(dc);
        throw ExportError("A impressão não foi concluída.");
    }
    if (EndDoc(dc) <= 0) throw ExportError("A impressão não foi concluída.");
}

SheetPlacement printerSheet(HDC printer, const Report& report) {
    // Paper millimetres become device pixels: a width of 210 at 600 dpi gives 210 / 25.4 * 600,
    // about 4961. A physical offset of 100 puts the sheet's left edge at -100.
    const double dpiX = GetDeviceCaps(printer, LOGPIXELSX), dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    return {-double(GetDeviceCaps(printer, PHYSICALOFFSETX)),
            -double(GetDeviceCaps(printer, PHYSICALOFFSETY)), report.paperSize.width / 25.4 * dpiX,
            report.paperSize.height / 25.4 * dpiY};
}

} // namespace sorvane::report
