#include "report/win32/Printing.h"

#include <commdlg.h>
#include <winspool.h>

#include <memory>
#include <vector>

#include "platform/ui/WideText.h"
#include "report/model/SafeWrite.h"
#include "report/win32/GdiPainter.h"

namespace sorvane::report {
namespace {

// DMPAPER code of the report's paper; A4 for a size Windows has no code for here.
short paperCode(const Report& report) {
    const double shortSide = std::min(report.paperSize.width, report.paperSize.height);
    const double longSide = std::max(report.paperSize.width, report.paperSize.height);
    struct Paper {
        double w, h;
        short code;
    };
    constexpr Paper kPapers[] = {{210, 297, DMPAPER_A4},
                                 {297, 420, DMPAPER_A3},
                                 {148, 210, DMPAPER_A5},
                                 {215.9, 279.4, DMPAPER_LETTER},
                                 {215.9, 355.6, DMPAPER_LEGAL}};
    for (const Paper& p : kPapers)
        if (std::abs(p.w - shortSide) < 0.5 && std::abs(p.h - longSide) < 0.5) return p.code;
    return DMPAPER_A4;
}

// Puts the report's paper and orientation into a printer's settings.
void setPaper(DEVMODEW& mode, const Report& report) {
    mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    mode.dmOrientation = report.landscape() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmPaperSize = paperCode(report);
}

std::string quoted(const std::string& printer) {
    return "\"" + printer + "\"";
}

// The printer's own settings (DEVMODE with its driver's private part), or empty when the
// printer is unknown.
std::vector<unsigned char> printerSettings(const std::wstring& printer) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &handle, nullptr)) return {};
    std::vector<unsigned char> settings;
    const LONG size =
        DocumentPropertiesW(nullptr, handle, const_cast<wchar_t*>(printer.c_str()), nullptr, nullptr, 0);
    if (size > 0) {
        settings.resize(std::size_t(size));
        if (DocumentPropertiesW(nullptr, handle, const_cast<wchar_t*>(printer.c_str()),
                                reinterpret_cast<DEVMODEW*>(settings.data()), nullptr, DM_OUT_BUFFER) != IDOK)
            settings.clear();
    }
    ClosePrinter(handle);
    return settings;
}

// Global memory for the print dialog, freed when the holder goes.
class GlobalBlock {
public:
    explicit GlobalBlock(HGLOBAL h = nullptr) : h_(h) {}
    ~GlobalBlock() {
        if (h_) GlobalFree(h_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL& handle() { return h_; }

private:
    HGLOBAL h_;
};

// Locks a global block for the holder's life.
template <typename T> class Locked {
public:
    explicit Locked(HGLOBAL h) : h_(h), p_(h ? static_cast<T*>(GlobalLock(h)) : nullptr) {}
    ~Locked() {
        if (p_) GlobalUnlock(h_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    T* get() const { return p_; }

private:
    HGLOBAL h_;
    T* p_;
};

HGLOBAL globalCopy(const void* data, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    if (void* p = GlobalLock(block)) {
        memcpy(p, data, size);
        GlobalUnlock(block);
    }
    return block;
}

} // namespace

std::string defaultPrinterName() {
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return {};
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size)) return {};
    name.resize(wcslen(name.c_str()));
    return ui::narrow(name);
}

PrinterDc openPrinter(const Report& report, const std::string& printer) {
    const std::string name = printer.empty() ? defaultPrinterName() : printer;
    if (name.empty()) throw ExportError("Nenhuma impressora está instalada.");
    const std::wstring wideName = ui::wide(name);
    std::vector<unsigned char> settings = printerSettings(wideName);
    if (settings.empty()) throw ExportError("A impressora " + quoted(name) + " não está disponível.");
    auto* mode = reinterpret_cast<DEVMODEW*>(settings.data());
    setPaper(*mode, report);
    const HDC dc = CreateDCW(L"WINSPOOL", wideName.c_str(), nullptr, mode);
    if (!dc) throw ExportError("Não foi possível abrir a impressora " + quoted(name) + ".");
    return PrinterDc(dc, name);
}

PrinterDc askPrinter(HWND owner, const Report& report) {
    const std::string name = defaultPrinterName();
    if (name.empty()) throw ExportError("Nenhuma impressora está instalada.");
    GlobalBlock mode, names;
    std::vector<unsigned char> settings = printerSettings(ui::wide(name));
    if (!settings.empty()) {
        auto* preset = reinterpret_cast<DEVMODEW*>(settings.data());
        setPaper(*preset, report);
        mode.handle() = globalCopy(settings.data(), settings.size());
    }

    PRINTDLGEXW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hDevMode = mode.handle();
    dialog.Flags =
        PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nStartPage = START_PAGE_GENERAL;
    dialog.nMinPage = dialog.nMaxPage = 1;
    const HRESULT shown = PrintDlgExW(&dialog);
    // The dialog may have replaced both blocks; the holders free what it hands back.
    mode.handle() = dialog.hDevMode;
    names.handle() = dialog.hDevNames;
    PrinterDc chosen;
    std::string printer = name;
    if (const Locked<DEVNAMES> devNames(dialog.hDevNames); devNames.get())
        printer =
            ui::narrow(reinterpret_cast<const wchar_t*>(devNames.get()) + devNames.get()->wDeviceOffset);
    if (dialog.hDC) chosen = PrinterDc(dialog.hDC, printer);
    if (FAILED(shown))
        throw ExportError("Não foi possível mostrar a janela de impressão (erro " +
                          std::to_string(static_cast<unsigned long>(shown)) + ").");
    if (dialog.dwResultAction != PD_RESULT_PRINT || !chosen) return {};
    // The report prints on its own paper and orientation whatever the dialog's settings.
    if (const Locked<DEVMODEW> changed(dialog.hDevMode); changed.get()) {
        setPaper(*changed.get(), report);
        ResetDCW(chosen.get(), changed.get());
    }
    return chosen;
}

void printReport(const Report& report, const PrinterDc& printer, const std::string& outputFile) {
    if (!printer) throw ExportError("Nenhuma impressora foi escolhida.");
    const HDC dc = printer.get();
    const std::wstring title =
        ui::wide(report.exportFileName.empty() ? std::string("Balancete") : report.exportFileName);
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
    if (!printed) {
        AbortDoc(dc);
        throw ExportError("A impressão não foi concluída.");
    }
    if (EndDoc(dc) <= 0) throw ExportError("A impressão não foi concluída.");
}

SheetPlacement printerSheet(HDC printer, const Report& report) {
    const double dpiX = GetDeviceCaps(printer, LOGPIXELSX), dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    return {-double(GetDeviceCaps(printer, PHYSICALOFFSETX)),
            -double(GetDeviceCaps(printer, PHYSICALOFFSETY)), report.paperSize.width / 25.4 * dpiX,
            report.paperSize.height / 25.4 * dpiY};
}

} // namespace sorvane::report
