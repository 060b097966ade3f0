#pragma once
// A printer's settings as the Windows dialogs and device contexts take them: its DEVMODE
// (with the driver's private part), the DEVNAMES block naming it, the paper and orientation put
// into a DEVMODE, and global memory blocks that free themselves.
#include <windows.h>

#include <string>
#include <vector>

namespace sorvane::report {

// The system's default printer (UTF-8), empty when there is none.
std::string defaultPrinterName();

// The printer's own settings, empty when the printer is unknown.
std::vector<unsigned char> printerSettings(const std::wstring& printer);

// Puts a paper (a DMPAPER code) and an orientation into a printer's settings.
void setPaper(DEVMODEW& mode, int paperCode, bool landscape);

// Global memory for the common dialogs, freed when the holder goes.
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

// A movable global copy of bytes; null when memory is short.
HGLOBAL globalCopy(const void* data, std::size_t size);
// The DEVNAMES block of a printer (driver "winspool", no port); null when memory is short.
HGLOBAL devNamesOf(const std::wstring& printer);
// The printer a DEVNAMES block names (UTF-8), empty for none.
std::string printerOf(HGLOBAL devNames);

} // namespace sorvane::report
