#pragma once
// The detail window's fixed texts and the names of its parts, once for both front ends: the
// Esc hint, the record navigator's buttons and hints, the three column menus' sort items,
// "Limpar Filtro" and "Filtrar por valores...", and the AutoFilter panel's heading, prompt, buttons and
// places.
#include <span>
#include <string_view>

#include "detail/model/DetailTables.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

// Label5 in the bar above the bottom bar.
inline constexpr std::string_view kEscHint = "Tecle ESC para retornar ";

// The record navigator DBNavigator2: first, previous, next and last row of the bound table.
struct NavigatorButton {
    std::string_view name; // nbFirst, nbPrior, nbNext, nbLast
    std::string_view hint; // its tool tip
    void (TMemTable::*move)();
};
std::span<const NavigatorButton> navigatorButtons();

// One column menu's own items; the filter submenu's items come from the operator table.
struct ColumnMenuTexts {
    std::string_view name; // MenuNumero, MenuData, MenuString
    std::string_view ascName, ascText;
    std::string_view descName, descText;
    std::string_view clearName;
    std::string_view filterName; // the submenu "Filtro de " + field
    std::string_view valuesName; // "Filtrar por valores...", after the submenu
};
// The texts of the menu for a column type; nullptr for DetailMenu::None.
const ColumnMenuTexts* columnMenuTexts(DetailMenu menu);

inline constexpr std::string_view kClearFilter = "Limpar Filtro";

// The column titles' tool tip.
inline constexpr std::string_view kColumnTitleHint =
    "Clique no título para ordenar e filtrar a coluna (Ctrl+Shift+L no teclado)";

// The Exportar button beside the navigator, its save dialog and its answer when nothing is loaded.
inline constexpr std::string_view kExportCaption = "Exportar";
inline constexpr std::string_view kExportHint = "Exportar as linhas visíveis para planilha (Ctrl+S)";
inline constexpr std::string_view kNothingToExport = "Não há linhas para exportar.";
inline constexpr std::string_view kExportFileTypes =
    "Pasta de trabalho do Excel (*.xlsx);;CSV separado por ponto e vírgula (*.csv)";

// The ground of the striped rows in the usual themes (the colour of inactive window borders).
struct StripeGround {
    static constexpr unsigned char r = 244, g = 247, b = 252;
};

// The note beside the total line that compares the rows with the figure clicked: an agreement
// in a quiet green, a difference in amber (drawn bold) so that it is not missed.
struct ReconcileColours {
    struct Rgb {
        unsigned char r, g, b;
    };
    static constexpr Rgb agrees{0, 128, 64};
    static constexpr Rgb differs{204, 122, 0};
};

// The AutoFilter panel Panel1 (design pixels, relative to the window and to the panel).
struct FilterPanelDesign {
    static constexpr std::string_view heading = "Personalizar AutoFiltro"; // Label1
    static constexpr std::string_view prompt = "Mostrar linha onde:";      // Label3
    static constexpr std::string_view ok = "Ok";                           // Button1
    static constexpr std::string_view cancel = "Cancelar";                 // Button2
    static constexpr int left = 72, top = 94, width = 385, height = 139;
    static constexpr int headingHeight = 25;
    static constexpr int inputTop = 72, inputHeight = 21;
    static constexpr int edit1Left = 58, edit1Width = 279;
    static constexpr int edit2Left = 58, edit3Left = 167, boundWidth = 103;
    static constexpr int data1Left = 59, data2Left = 167, dateWidth = 102;
    static constexpr int buttonTop = 107, okLeft = 192, cancelLeft = 265, buttonWidth = 69, buttonHeight = 21;
};

} // namespace sorvane
