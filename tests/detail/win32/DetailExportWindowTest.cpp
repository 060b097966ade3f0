// The Win32 detail window's export: the Exportar button beside the navigator and Ctrl+S ask
// for a file through the save dialog (answered by the test) and write the rows the list shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "detail/model/DetailExport.h"
#include "platform/ui/MessageBoxes.h"
#include "report/win32/FileDialogs.h"
#include "tests/detail/win32/DetailWindowFixture.h"

namespace sorvane::test {
namespace {

using report::FileDialogRecorder;

// A folder of its own for each test, removed afterwards.
class ExportFolder {
public:
    ExportFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("sorvane-detail-export-" + std::to_string(GetCurrentProcessId()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ExportFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }
    bool empty() const { return std::filesystem::is_empty(path_); }

private:
    std::filesystem::path path_;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The CSV's lines split at ";" (the rows here hold neither ";" nor quotes), after the BOM.
std::vector<std::vector<std::string>> csvRows(std::string text) {
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    text.erase(0, 3);
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> fields;
        for (std::size_t at = start;;) {
            const std::size_t semi = text.find(';', at);
            if (semi == std::string::npos || semi >= end) {
                fields.push_back(text.substr(at, end - at));
                break;
            }
            fields.push_back(text.substr(at, semi - at));
            at = semi + 1;
        }
        rows.push_back(std::move(fields));
        start = end + 2;
    }
    return rows;
}

class DetailExportWindowTest : public DetailWindowTest {
protected:
    // The list as the user sees it: titles, then every visible row's cells.
    std::vector<std::vector<std::string>> shownRows() const {
        std::vector<std::vector<std::string>> shown{listTitles(list())};
        const int columns = int(shown.front().size());
        for (int r = 0; r < rows(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < columns; ++c)
                row.push_back(listText(list(), r, c));
            shown.push_back(std::move(row));
        }
        return shown;
    }
    void filterValuesAbove100() {
        pickFilter("Valor", 2); // É Maior do que
        type(form->Panel1().Edit1(), L"100");
        ok();
        ASSERT_EQ(rows(), 3);
    }
};

TEST_F(DetailExportWindowTest, CtrlSWritesTheFilteredRowsAsTheListShowsThem) {
    loadPayables();
    filterValuesAbove100();
    const ExportFolder folder;
    FileDialogRecorder dialogs;
    ui::MessageRecorder boxes;
    dialogs.answer = folder.file("contas.csv");
    ModalScript script(
        {[&] {
             SetForegroundWindow(form->hwnd());
             SetFocus(list());
             type({{VK_CONTROL, 0}, {'S', 0}, {'S', KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}});
         },
         [&] { PostMessageW(list(), WM_KEYDOWN, VK_ESCAPE, 0); }},
        [&] { return form->alive(); }, [&] { DestroyWindow(form->hwnd()); });
    const std::vector<std::vector<std::string>> shown = shownRows();
    form->showModal();
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(dialogs.calls().size(), 1u);
    const report::FileDialogCall& call = dialogs.calls().front();
    EXPECT_TRUE(call.save);
    EXPECT_EQ(call.request.title, "Exportar");
    EXPECT_EQ(call.request.filter,
              "Pasta de trabalho do Excel (*.xlsx);;CSV separado por ponto e vírgula (*.csv)");
    EXPECT_TRUE(boxes.calls().empty());
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(csvRows(readAll(folder.file("contas.csv"))), shown);
}

TEST_F(DetailExportWindowTest, TheExportarButtonBesideTheNavigatorWritesAWorkbookOrSaysWhyNot) {
    const ExportFolder folder;
    FileDialogRecorder dialogs;
    ui::MessageRecorder boxes;
    const HWND button = form->DBNavigator2().exportButton();
    EXPECT_EQ(windowText(button), "Exportar");
    TOOLINFOW info{};
    wchar_t hint[128] = {};
    info.cbSize = sizeof info;
    info.hwnd = form->DBNavigator2().hwnd();
    info.uId = reinterpret_cast<UINT_PTR>(button);
    info.lpszText = hint;
    SendMessageW(form->DBNavigator2().toolTips(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(ui::narrow(hint), "Exportar as linhas visíveis para planilha (Ctrl+S)");

    // Nothing loaded: no dialog, an information box.
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(dialogs.calls().empty());
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls().back().kind, ui::MessageKind::Information);

    loadPayables();
    filterValuesAbove100();
    // A name without a suffix becomes a workbook: a zip archive.
    dialogs.answer = folder.file("contas");
    SendMessageW(button, BM_CLICK, 0, 0);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    // In the user's documents folder, named after the kind (no store or period at hand here).
    const std::string& proposed = dialogs.calls().back().request.proposedPath;
    const std::string name = detailExportName(form->model().title(), "", "", "", DetailFileType::Xlsx);
    ASSERT_GT(proposed.size(), name.size());
    EXPECT_EQ(proposed.substr(proposed.size() - name.size() - 1), "\\" + name);
    EXPECT_EQ(readAll(folder.file("contas.xlsx")).substr(0, 2), "PK");
    EXPECT_EQ(boxes.calls().size(), 1u);

    // A folder that does not exist: the error box says why, no file is left.
    dialogs.answer = folder.file("missing/contas.csv");
    SendMessageW(button, BM_CLICK, 0, 0);
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls().back().kind, ui::MessageKind::Error);
    EXPECT_FALSE(boxes.calls().back().text.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));

    // Cancelled: nothing written, nothing said.
    dialogs.answer.clear();
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(boxes.calls().size(), 2u);
}

} // namespace
} // namespace sorvane::test
