// The system's save dialog as the preview asks it: it shows the proposed name in the proposed
// folder, and gives back what the user chose with the suffix added when none was typed.
#include <gtest/gtest.h>

#include <windows.h>

#include <dlgs.h>

#include <filesystem>

#include "platform/ui/WideText.h"
#include "report/win32/FileDialogs.h"
#include "tests/detail/win32/ModalScript.h"
#include "tests/report/win32/support/Win32TestSupport.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

namespace {

// The file name box of an explorer-style dialog: a combo box in newer layouts, an edit in older.
std::wstring fileNameShown(HWND dialog) {
    wchar_t text[MAX_PATH] = {};
    if (!GetDlgItemTextW(dialog, cmb13, text, MAX_PATH)) GetDlgItemTextW(dialog, edt1, text, MAX_PATH);
    return text;
}

void typeFileName(HWND dialog, const std::wstring& name) {
    if (!SetDlgItemTextW(dialog, cmb13, name.c_str())) SetDlgItemTextW(dialog, edt1, name.c_str());
}

TEST(FileDialogs, TheSaveDialogShowsTheProposedNameAndAddsTheSuffix) {
    const UnixTempDir dir;
    const std::string folder = std::filesystem::absolute(std::filesystem::path(dir.path())).string();
    std::wstring shownName;
    HWND dialog = nullptr;
    test::ModalScript script(
        {[&] {
             dialog = shownWindow(L"#32770");
             ASSERT_NE(dialog, nullptr) << "the save dialog is shown";
             shownName = fileNameShown(dialog);
             typeFileName(dialog, ui::wide(folder + "\\escolhido"));
         },
         [&] { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }},
        [&] { return dialog && IsWindow(dialog); }, [&] { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    const std::string chosen = askSaveFileName(
        nullptr, {"Exportar", folder + "\\Balancete - CORVELO 19-9-2019.pdf", "Arquivo PDF (*.pdf)", "pdf"});
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(ui::narrow(shownName), "Balancete - CORVELO 19-9-2019.pdf");
    EXPECT_EQ(std::filesystem::path(chosen).filename().string(), "escolhido.pdf");
}

TEST(FileDialogs, FilterTextsBecomeTheDialogsPatterns) {
    const struct {
        const char* filter;
        const wchar_t* patterns;
    } cases[] = {{"Arquivo PDF (*.pdf)", L"*.pdf"},
                 {"Imagem JPEG (*.jpg *.jpeg)", L"*.jpg;*.jpeg"},
                 {"Relatório preparado (*.balrep)", L"*.balrep"},
                 {"Sem padrão", L"*.*"}};
    for (const auto& c : cases)
        EXPECT_EQ(filterPatterns(c.filter), c.patterns) << c.filter;
}

} // namespace
