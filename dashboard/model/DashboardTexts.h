#pragma once
// The dashboard's fixed texts that both windows show: the top bar's buttons and their tool tips,
// which name the keys that do the same; a figure's context menu and its charts' window.
#include <string_view>

namespace sorvane {

inline constexpr std::string_view kToggleHint = "Esconde/Mostra barra lateral";
inline constexpr std::string_view kPrintCaption = "Imprimir";
inline constexpr std::string_view kPrintHint = "Imprimir balancete (Ctrl+P)";
inline constexpr std::string_view kRefreshCaption = "Atualizar";
inline constexpr std::string_view kRefreshHint = "Executar cálculo conforme barra lateral (F5)";

// The context menu of a figure (a right click; the left click opens the detail).
inline constexpr std::string_view kTrendMenuItem = "Evolução nos últimos 13 meses";
inline constexpr std::string_view kCompareStoresMenuItem = "Comparar lojas";

// The chart window.
inline constexpr std::string_view kGapLabel = "sem valor"; // where a point has no value
inline constexpr std::string_view kCancelLoading = "Cancelar";
inline constexpr std::string_view kExportPng = "Exportar PNG";
inline constexpr std::string_view kExportCsv = "Exportar CSV";
inline constexpr std::string_view kCloseChart = "Fechar";
inline constexpr std::string_view kPngFileType = "Imagem PNG (*.png)";
inline constexpr std::string_view kCsvFileType = "CSV separado por ponto e vírgula (*.csv)";

} // namespace sorvane
