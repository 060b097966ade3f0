// The detail window's description of the kinds: titles, sums, fields, total lines.
#include <gtest/gtest.h>

#include <set>

#include "detail/model/DetailTables.h"
#include "platform/format/RegionalSettings.h"
#include "platform/format/Text.h"
#include "protocol/DetailKinds.h"

namespace sorvane {
namespace {

// Checks how the detail kinds are described: their order, titles, sums and fields, and the
// definitions, total lines and menus derived from them. The tests reach kinds either by walking
// detailKinds() or by name through findDetailKind, and detailFieldDefs turns a kind's fields into
// table columns. The wire contract serves as the reference for order and field members, and
// handwritten rows for the rest.
class DetailTablesTest : public ::testing::Test {
protected:
    // formatTotalLine takes no settings argument, so the separators in the expected total lines
    // depend on what is installed here.
    void SetUp() override { installRegionalSettings(RegionalSettings::brazilian()); }
};

// Positions are compared with the wire contract only; the handwritten rows are looked up by name
// and supply the titles and sums.
TEST_F(DetailTablesTest, KindsInMatchingOrderWithTitlesAndSums) {
    struct Row {
        const char* name;
        const char* title;
        std::vector<std::string> sums;
    };
    const std::vector<Row> expected{
        {"BalEntradas", "Estoque - Entradas", {"total"}},
        {"BalAjustes", "Estoque - Ajustes", {"total"}},
        {"BalDevolucoes", "Estoque - Devoluções", {"total"}},
        {"BalTrocas", "Estoque - Trocas", {"total"}},
        {"BalCalculos", "Estoque - Cálculos", {"fabricaDif"}},
        {"BalTransferencias", "Lotes - Transferências", {"total"}},
        {"BalPedidosPendentes", "Lotes - Mês Anterior", {"total"}},
        {"BalPedidosEnviados", "Lotes - Mês Corrente", {"total"}},
        {"BalMovimento", "Movimento - Caixa e Banco", {"valor"}},
        {"BalContasPagar", "Contas à Pagar", {"valor"}},
        {"BalContasReceber", "Contas à Receber", {"valor"}},
        {"BalPagarFornecedor", "Contas à Pagar - Fornecedor", {"valor"}},
        {"BalFaturamento", "Faturamento", {"total"}},
        {"BalDespesasGeral", "Saldos - Despesas", {"valor"}},
        {"BalSaldoLiquido", "Saldos - Líquido", {"totalLucro", "totalVenda"}},
        {"BalSaldoCredito", "Saldos - Crédito", {"total"}},
        {"BalVendas", "Estoque - Vendas", {"total"}},
        {"BalAvarias", "Estoque - Mercadorias Avariadas", {"total"}},
        {"BalEstoqueTransferencias", "Estoque - Transferências", {"total"}},
        {"BalInadimplencia", "Inadimplência", {"valor"}},
        {"BalPerdidos", "Saldos - Perdidos", {"valor"}},
    };
    // The window's kinds are the wire contract's, in its order, each with its members as fields.
    const auto& kinds = detailKinds();
    const auto wire = protocol::detailKinds();
    // Must stop the test on a mismatch, because the loop indexes wire with positions of kinds.
    ASSERT_EQ(kinds.size(), wire.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i].name, wire[i].name);
        EXPECT_EQ(kinds[i].routeName, wire[i].route);
        // Fields and members are paired by position below, so their counts have to agree before
        // the inner loop reads both.
        ASSERT_EQ(kinds[i].fields.size(), wire[i].members.size()) << wire[i].name;
        for (std::size_t f = 0; f < kinds[i].fields.size(); ++f) {
            EXPECT_EQ(kinds[i].fields[f].name, wire[i].members[f].field);
            EXPECT_EQ(kinds[i].fields[f].member, wire[i].members[f].member);
        }
    }
    // Equal counts make the lookup by name cover the whole list: a kind added without a row here
    // fails at this line.
    ASSERT_EQ(expected.size(), kinds.size());
    for (const Row& row : expected) {
        SCOPED_TRACE(row.name);
        const DetailKind* kind = findDetailKind(row.name);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->title, row.title);
        std::vector<std::string> sums;
        // The comparison keeps the order of the sums, which is also the order of the total line:
        // totalLucro before totalVenda for BalSaldoLiquido.
        for (const auto& s : kind->sums)
            sums.emplace_back(s.member);
        EXPECT_EQ(sums, row.sums);
        // True for BalFaturamento and false for the other kinds, so one check covers both
        // directions.
        EXPECT_EQ(kind->loadWhenEmpty, kind->name == "BalFaturamento");
        // Every summed member is also a field's member, so the row reads it as a number.
        for (const auto& s : kind->sums) {
            bool found = false;
            // Found stays false both when no field has the member and when the field that has it
            // is not a Float.
            for (const auto& f : kind->fields)
                if (f.member == s.member) found = f.type == TFieldType::Float;
            EXPECT_TRUE(found) << s.member;
        }
    }
}

TEST_F(DetailTablesTest, FieldsKeepTheirConversionsAndAreUniquePerTable) {
    int dateTimeFields = 0;
    for (const DetailKind& kind : detailKinds()) {
        SCOPED_TRACE(std::string(kind.name));
        // The ID column comes first in every kind, and front() needs a field list that is not
        // empty.
        EXPECT_EQ(kind.fields.front().name, "ID");
        std::set<std::string> names;
        for (const DetailField& f : kind.fields) {
            // Names are compared without regard to ASCII case, so "Valor" and "VALOR" in one table
            // would count as a duplicate.
            EXPECT_TRUE(names.insert(asciiLower(f.name)).second) << f.name;
            // Ties each field type to one conversion; a new field with a mismatched pair fails
            // under its kind's name.
            switch (f.type) {
            case TFieldType::Integer:
                EXPECT_EQ(f.conversion, DetailConversion::Integer);
                break;
            case TFieldType::Float:
                EXPECT_EQ(f.conversion, DetailConversion::NumberText);
                break;
            case TFieldType::Date:
                EXPECT_EQ(f.conversion, DetailConversion::DateText);
                break;
            case TFieldType::DateTime:
                EXPECT_EQ(f.conversion, DetailConversion::DateTimeText);
                ++dateTimeFields;
                break;
            case TFieldType::String:
                EXPECT_EQ(f.conversion, DetailConversion::Text);
                // Text columns have to declare a length; the other types are not checked for one.
                EXPECT_GT(f.size, 0);
                break;
            // No kind has a time column, so adding one fails here until its conversion is decided.
            case TFieldType::Time:
                ADD_FAILURE() << "no time fields";
                break;
            }
        }
        // One definition per field, which lets the next test use the same index in both lists.
        EXPECT_EQ(detailFieldDefs(kind).size(), kind.fields.size());
    }
    // The counter runs across all kinds, so exactly one DateTime field exists in all the tables
    // together.
    EXPECT_EQ(dateTimeFields, 1);
}

TEST_F(DetailTablesTest, TablesWithTheirColumnsTitlesAndPatterns) {
    const DetailKind* entradas = findDetailKind("BalEntradas");
    ASSERT_NE(entradas, nullptr);
    const auto defs = detailFieldDefs(*entradas);
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[1].name, "Fabricante");
    EXPECT_EQ(defs[1].size, 100);
    // The blank at the end belongs to the pattern.
    EXPECT_EQ(defs[2].displayFormat, "###,###.00 ");

    // Lookup ignores case, and the kind found keeps its own spelling, as the BALAJUSTES lookup
    // further down shows.
    const DetailKind* liquido = findDetailKind("balsaldoliquido");
    ASSERT_NE(liquido, nullptr);
    std::vector<std::string> titles, names;
    for (const TFieldDef& d : detailFieldDefs(*liquido)) {
        titles.push_back(d.displayTitle());
        names.push_back(d.name);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"ID", "Data", "Codigo", "Nome", "Tipo", "Cor", "Fabricante",
                                                "Custo", "Preço", "Lucro", "Lucro %", "Quantidade",
                                                "Total Lucro", "Total Venda"}));
    // Name and shown title are separate: column 10 is LucroPercentual in the table but "Lucro %"
    // in the title list above.
    EXPECT_EQ(names[10], "LucroPercentual");
    EXPECT_TRUE(liquido->fields[10].display.empty());

    const DetailKind* ajustes = findDetailKind("BALAJUSTES");
    ASSERT_NE(ajustes, nullptr);
    EXPECT_EQ(ajustes->name, "BalAjustes");
    EXPECT_EQ(ajustes->fields[5].name, "Cor");
    EXPECT_EQ(ajustes->fields[5].size, 3);

    // An unknown name and an empty one both give a null pointer, so callers have to test the
    // result before using it.
    EXPECT_EQ(findDetailKind("BalNada"), nullptr);
    EXPECT_EQ(findDetailKind(""), nullptr);
}

TEST_F(DetailTablesTest, TotalLines) {
    struct Case {
        const char* kind;
        // One value for each of the kind's sums, in the same order.
        std::vector<double> sums;
        const char* line;
    };
    // A single sum is labelled "Total" whatever its member, as with fabricaDif in BalCalculos,
    // while two sums get their own labels and a bar between them. Values are rounded to two
    // decimals: 0.005 gives 0,01, and -0.001 gives 0,00 without its sign.
    const std::vector<Case> cases{
        {"BalVendas", {12345.6}, "Total: 12.345,60"},
        {"BalVendas", {0}, "Total: 0,00"},
        {"BalCalculos", {-1234567.891}, "Total: -1.234.567,89"},
        {"BalMovimento", {0.005}, "Total: 0,01"},
        {"BalMovimento", {-0.001}, "Total: 0,00"},
        {"BalSaldoLiquido", {1250, 8400}, "Total Lucro: 1.250,00 | Total Venda: 8.400,00"},
        {"BalContasPagar", {123456789012.5}, "Total: 123.456.789.012,50"},
    };
    for (const Case& c : cases) {
        const DetailKind* kind = findDetailKind(c.kind);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(formatTotalLine(*kind, c.sums), c.line) << c.kind;
    }
}

// The menu decides which operators a column offers: in the filter operator table Numero has codes
// 0 to 6, Data 7 to 10 and String 11 to 16.
TEST_F(DetailTablesTest, MenusByFieldType) {
    EXPECT_EQ(menuForType(TFieldType::Integer), DetailMenu::Numero);
    EXPECT_EQ(menuForType(TFieldType::Float), DetailMenu::Numero);
    EXPECT_EQ(menuForType(TFieldType::Date), DetailMenu::Data);
    EXPECT_EQ(menuForType(TFieldType::DateTime), DetailMenu::Data);
    EXPECT_EQ(menuForType(TFieldType::String), DetailMenu::String);
}

} // namespace
} // namespace sorvane
