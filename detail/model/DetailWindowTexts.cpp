/*
 * Holds the navigator buttons and column menu texts as compile-time constants and hands out views
 * or pointers to them, so callers own nothing and may keep what they get.
 */
#include "detail/model/DetailWindowTexts.h"

#include <array>

namespace sorvane {

std::span<const NavigatorButton> navigatorButtons() {
    // In display order, each with the TMemTable method its button calls; the array size must
    // follow a change in the number of buttons.
    static constexpr std::array<NavigatorButton, 4> kButtons{{
        {"nbFirst", "Primeiro registro", &TMemTable::first},
        {"nbPrior", "Registro anterior", &TMemTable::prior},
        {"nbNext", "Próximo registro", &TMemTable::next},
        {"nbLast", "Último registro", &TMemTable::last},
    }};
    return kButtons;
}

// The entries are filled by position and every part is a string view, so two swapped texts would
// still compile. Callers must test the result before use, as a column without a menu gives
// nullptr.
const ColumnMenuTexts* columnMenuTexts(DetailMenu menu) {
    // clang-format off
    static constexpr ColumnMenuTexts kNumero{"MenuNumero",
        "ClassificardoMenorparaoMaior1", "Classificar do Menor para o Maior",
        "ClassificardoMaiorparaoMenor1", "Classificar do Maior para o Menor", "LimparFiltro1", "FiltroNumero", "FiltrarValoresNumero"};
    static constexpr ColumnMenuTexts kData{"MenuData",
        "MenuItem1", "Classificar do Mais Antigo para o Mais Novo",
        "MenuItem2", "Classificar do Mais Novo para o Mais Antigo", "LimparFiltro2", "FiltroData", "FiltrarValoresData"};
    static constexpr ColumnMenuTexts kString{"MenuString",
        "MenuItem8", "Classificar de A a Z",
        "MenuItem12", "Classificar de Z a A", "MenuItem14", "FiltroString", "FiltrarValoresString"};
    // clang-format on
    switch (menu) {
    case DetailMenu::Numero:
        return &kNumero;
    case DetailMenu::Data:
        return &kData;
    case DetailMenu::String:
        return &kString;
    case DetailMenu::None:
        break;
    }
    return nullptr;
}

} // namespace sorvane
