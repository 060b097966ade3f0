// The filter expression described in Portuguese words for the bottom bar.
#include <gtest/gtest.h>

#include "detail/model/FilterDescription.h"

namespace sorvane {
namespace {

TEST(FilterDescriptionTest, DescriptionInWords) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"(Valor>100)", "(Valor é maior que 100)"},
        {"(Valor>=100) and (Nome like 'AB%')",
         "(Valor é maior ou igual a 100)  e  (Nome  começa ou termina  'AB%')"},
        {"(Valor<>1)", "(Valor é diferente de 1)"},
        {"(Valor<=1)", "(Valor é menor ou Igual a 1)"},
        {"(Valor<1)", "(Valor é menor do que1)"},
        {"(Valor=1)", "(Valor é igual a 1)"},
        {"(Valor between 1 and 2)", "(Valor  está entre  1  e  2)"},
        {"(Nome not like '%X%')", "(Nome  não comça nem termina  '%X%')"},
        {"(Nome NOT LIKE '%X%')", "(Nome  não comça nem termina  '%X%')"},
        {"(Cor = 'A') Or (Fornecedor = 'B')", "(Cor  é igual a  'A')  ou  (Fornecedor  é igual a  'B')"},
        // Quoted values stay as they are, operators and doubled quotes inside included.
        {"(Cliente = 'O''HARA and X>1')", "(Cliente  é igual a  'O''HARA and X>1')"},
        {"(Nome = 'CORDA')", "(Nome  é igual a  'CORDA')"},
        // Operator words only as whole words, never inside names.
        {"(Ordem=1) and (Andar=2) and (Likes=3)",
         "(Ordem é igual a 1)  e  (Andar é igual a 2)  e  (Likes é igual a 3)"},
        {"(Data between '01/09/2019' and '30/09/2019')", "(Data  está entre  '01/09/2019'  e  '30/09/2019')"},
        {"", ""},
        // An unclosed quote runs to the end unchanged.
        {"(Nome = 'AB and", "(Nome  é igual a  'AB and"},
    };
    for (const auto& [expression, words] : cases)
        EXPECT_EQ(describeFilter(expression), words) << expression;
}

TEST(FilterDescriptionTest, CaptionTurnsOnlyPlainLettersIntoCapitals) {
    EXPECT_EQ(filterCaption("(Valor>100)"), "FILTRO: (VALOR é MAIOR QUE 100)");
    EXPECT_EQ(filterCaption("(Valor>=100) and (Nome like 'AB%')"),
              "FILTRO: (VALOR é MAIOR OU IGUAL A 100)  E  (NOME  COMEçA OU TERMINA  'AB%')");
    EXPECT_EQ(filterCaption("(Valor>100) and (Nome like '%AB%')"),
              "FILTRO: (VALOR é MAIOR QUE 100)  E  (NOME  COMEçA OU TERMINA  '%AB%')");
    EXPECT_EQ(filterCaption("(Fornecedor = 'CORDA')"), "FILTRO: (FORNECEDOR  é IGUAL A  'CORDA')");
}

} // namespace
} // namespace sorvane
