#pragma once
// The preview's page setup through the system's dialog (PageSetupDlgW): paper, orientation,
// margins in millimetres and, through its printer button, the printer, over the report
// model's page description.
#include <windows.h>

#include <optional>

#include "report/model/PageSetup.h"

namespace sorvane::report {

// Shows the dialog preset to setup; the setup the user chose, nullopt when cancelled. Throws
// ExportError when the dialog cannot be shown (no printer installed, among others).
std::optional<PageSetup> askPageSetup(HWND owner, const PageSetup& setup);

} // namespace sorvane::report
