#pragma once
// Printing the report's page through GDI: the system's print dialog (PrintDlgExW), a printer
// device context set to the report's paper and orientation, and one document of one page
// (StartDocW, StartPage, EndPage, EndDocW) with the sheet filling the paper.
#include <windows.h>

#include <string>
#include <utility>

#include "report/model/Report.h"
#include "report/win32/GdiPainter.h"

namespace sorvane::report {

// Owns a printer's device context (DeleteDC) and knows the printer's name.
class PrinterDc {
public:
    PrinterDc() = default;
    PrinterDc(HDC dc, std::string printer) : dc_(dc), printer_(std::move(printer)) {}
    ~PrinterDc() {
        if (dc_) DeleteDC(dc_);
    }
    PrinterDc(PrinterDc&& o) noexcept : dc_(std::exchange(o.dc_, nullptr)), printer_(std::move(o.printer_)) {}
    PrinterDc& operator=(PrinterDc&& o) noexcept {
        if (this != &o) {
            if (dc_) DeleteDC(dc_);
            dc_ = std::exchange(o.dc_, nullptr);
            printer_ = std::move(o.printer_);
        }
        return *this;
    }
    PrinterDc(const PrinterDc&) = delete;
    PrinterDc& operator=(const PrinterDc&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    const std::string& printer() const { return printer_; }

private:
    HDC dc_ = nullptr;
    std::string printer_;
};

// A device context of the printer (empty name: the default printer) set to the report's paper
// and orientation. Throws ExportError saying why when there is no such printer.
PrinterDc openPrinter(const Report& report, const std::string& printer);

// The print dialog, preset to the report's paper and orientation on the printer (empty: the
// default one). An empty holder when the user cancelled; throws ExportError when the dialog
// cannot be shown (no printer installed, among others).
PrinterDc askPrinter(HWND owner, const Report& report, const std::string& printer);

// Prints the page as one document named after the export file name; outputFile (UTF-8), when
// given, sends the printer's output to that file instead of the printer's port. Throws
// ExportError when the printer refuses.
void printReport(const Report& report, const PrinterDc& printer, const std::string& outputFile = {});

// Where the sheet lies on a printer's device context: its printable area starts at the
// device's origin, the paper's corner is the physical offset before it.
SheetPlacement printerSheet(HDC printer, const Report& report);

} // namespace sorvane::report
