#pragma once
// Busy cursor for long work: the arrow with the small hourglass (application starting) while
// the guard lives, the previous cursor again when it goes, also when an exception passes.
namespace sorvane::ui {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = false;
};

#if defined(_WIN32)
// Whether a busy cursor is in force (windows show it over themselves while it is).
bool busyCursorShown();
#endif

} // namespace sorvane::ui
