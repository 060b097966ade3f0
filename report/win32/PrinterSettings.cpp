/*
 * Asks the spooler for a printer's name and settings and builds the global blocks the print dialog
 * takes. Settings travel as raw bytes: printerSettings fetches them, setPaper changes them in
 * place, and globalCopy turns them into a block. Failures come back as an empty or null result,
 * not as exceptions, so callers must test before casting or locking.
 */
#include "report/win32/PrinterSettings.h"

#include <winspool.h>

#include <cstring>

#include "platform/ui/WideText.h"

namespace sorvane::report {

// The first call only asks for the size, which counts the ending zero: a printer "Lab" gives 4,
// and the resize after the second call trims the string back to 3.
std::string defaultPrinterName() {
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return {};
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size)) return {};
    name.resize(wcslen(name.c_str()));
    return ui::narrow(name);
}

std::vector<unsigned char> printerSettings(const std::wstring& printer) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &handle, nullptr)) return {};
    std::vector<unsigned char> settings;
    wchar_t* name = const_cast<wchar_t*>(printer.c_str());
    // With mode 0 the call returns the byte size including the driver's private part. That exceeds
    // sizeof(DEVMODEW), hence a byte vector and not a struct.
    const LONG size = DocumentPropertiesW(nullptr, handle, name, nullptr, nullptr, 0);
    if (size > 0) {
        settings.resize(std::size_t(size));
        if (DocumentPropertiesW(nullptr, handle, name, reinterpret_cast<DEVMODEW*>(settings.data()), nullptr,
                                DM_OUT_BUFFER) != IDOK)
            settings.clear();
    }
    ClosePrinter(handle);
    return settings;
}

void setPaper(DEVMODEW& mode, int paperCode, bool landscape) {
    // The driver heeds only members flagged in dmFields, so the values below would be ignored
    // without these bits.
    mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    mode.dmFields &= ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH); // the code, not a custom size
    mode.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmPaperSize = short(paperCode);
}

HGLOBAL globalCopy(const void* data, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, data, size);
        GlobalUnlock(block);
    }
    return block;
}

HGLOBAL devNamesOf(const std::wstring& printer) {
    const std::wstring driver = L"winspool";
    // DEVNAMES, then the driver, device and (empty) output names, each ending in a zero.
    const std::size_t chars = driver.size() + 1 + printer.size() + 1 + 1;
    // Offsets count characters, not bytes. For "Lab" the header takes 4, so the driver starts at
    // 4, the device at 13 and the output at 17, the last of 18 characters. Zeroed memory supplies
    // the endings, since copy writes none.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + chars * sizeof(wchar_t));
    if (!block) return nullptr;
    if (const Locked<DEVNAMES> names(block); names.get()) {
        auto* text = reinterpret_cast<wchar_t*>(names.get());
        const WORD first = WORD(sizeof(DEVNAMES) / sizeof(wchar_t));
        names.get()->wDriverOffset = first;
        names.get()->wDeviceOffset = WORD(first + driver.size() + 1);
        names.get()->wOutputOffset = WORD(names.get()->wDeviceOffset + printer.size() + 1);
        names.get()->wDefault = 0;
        driver.copy(text + names.get()->wDriverOffset, driver.size());
        printer.copy(text + names.get()->wDeviceOffset, printer.size());
    }
    return block;
}

std::string printerOf(HGLOBAL devNames) {
    const Locked<DEVNAMES> names(devNames);
    if (!names.get()) return {};
    return ui::narrow(reinterpret_cast<const wchar_t*>(names.get()) + names.get()->wDeviceOffset);
}

} // namespace sorvane::report
