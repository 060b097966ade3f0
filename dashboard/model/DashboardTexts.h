#pragma once
// The dashboard's fixed texts that both windows show: the top bar's buttons and their tool tips,
// which name the keys that do the same.
#include <string_view>

namespace sorvane {

inline constexpr std::string_view kToggleHint = "Esconde/Mostra barra lateral";
inline constexpr std::string_view kPrintCaption = "Imprimir";
inline constexpr std::string_view kPrintHint = "Imprimir balancete (Ctrl+P)";
inline constexpr std::string_view kRefreshCaption = "Atualizar";
inline constexpr std::string_view kRefreshHint = "Executar cálculo conforme barra lateral (F5)";

} // namespace sorvane
