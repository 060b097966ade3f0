// The 21 detail kinds row by row: order, names, and each kind's members with the field they
// fill and their wire form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/DetailKinds.h"

namespace sorvane::protocol {
namespace {

using enum WireForm;

// One expected member of a kind, checked against the entry at the same index in the members under
// test. The strings are literals, which last as long as the program, so plain pointers are enough
// here.
struct MemberRow {
    const char* field;
    // Written out rather than derived from the field, because lower-casing the first letter is not
    // enough: FabricaAntes gives fabricaAntes, but ID gives id and TipoPG gives tipoPg.
    const char* member;
    // The form has to be stated for each member, since the name does not settle it: Pedido is an
    // Integer while Documento is Text, and Destino is a StoreName although it names something
    // textual.
    WireForm form;
};

// One expected kind. Its position is not stored but is simply its index in the table, so moving a
// row changes the order the test demands.
struct KindRow {
    const char* name;
    // In each row this is the name in lower case, yet it is spelled out so that changing only the
    // name or only the route in the real table makes the test fail.
    const char* route;
    // A vector because the length varies, from 3 members in BalEntradas to 15 in BalAvarias. The
    // order counts too: BalDevolucoes has Quantidade before Preco, while BalTrocas has Preco
    // before Quantidade.
    std::vector<MemberRow> members;
};

// The table is a second, hand-written copy of the real one, so adding, dropping, renaming or
// moving a kind or member needs the same edit here. Some kinds share an identical member list,
// such as BalPedidosPendentes and BalPedidosEnviados, or BalTransferencias and
// BalEstoqueTransferencias. For those pairs only the name and route checks can notice a swap.
TEST(DetailKinds, EveryKindInMatchingOrderWithItsMembers) {
    // clang-format off
    const std::vector<KindRow> table{
        {"BalEntradas", "balentradas", {{"ID", "id", Integer}, {"Fabricante", "fabricante", Text}, {"Total", "total", Money}}},
        {"BalAjustes", "balajustes", {{"ID", "id", Integer}, {"Codigo", "codigo", Integer}, {"Data", "data", Date}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Preco", "preco", Money}, {"Quantidade", "quantidade", Integer}, {"Total", "total", Money}, {"Usuario", "usuario", Text}}},
        {"BalDevolucoes", "baldevolucoes", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Pedido", "pedido", Integer}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Quantidade", "quantidade", Integer}, {"Preco", "preco", Money}, {"Total", "total", Money}, {"Devolucao", "devolucao", Text}, {"Usuario", "usuario", Text}, {"Obs", "obs", Text}}},
        {"BalTrocas", "baltrocas", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Pedido", "pedido", Integer}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Preco", "preco", Money}, {"Quantidade", "quantidade", Integer}, {"Total", "total", Money}}},
        {"BalCalculos", "balcalculos", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"FabricaAntes", "fabricaAntes", Money}, {"FabricaDepois", "fabricaDepois", Money}, {"FabricaDif", "fabricaDif", Money}, {"PrecoAntes", "precoAntes", Money}, {"PrecoDepois", "precoDepois", Money}, {"PrecoDif", "precoDif", Money}, {"Usuario", "usuario", Text}}},
        {"BalTransferencias", "baltransferencias", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Pedido", "pedido", Integer}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Preco", "preco", Money}, {"Quantidade", "quantidade", Integer}, {"Total", "total", Money}, {"Destino", "destino", StoreName}}},
        {"BalPedidosPendentes", "balpedidospendentes", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Pedido", "pedido", Integer}, {"Cliente", "cliente", Text}, {"Total", "total", Money}, {"Cidade", "cidade", Text}, {"Vendedor", "vendedor", Text}, {"Baixado", "baixado", Text}}},
        {"BalPedidosEnviados", "balpedidosenviados", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Pedido", "pedido", Integer}, {"Cliente", "cliente", Text}, {"Total", "total", Money}, {"Cidade", "cidade", Text}, {"Vendedor", "vendedor", Text}, {"Baixado", "baixado", Text}}},
        {"BalMovimento", "balmovimento", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Descricao", "descricao", Text}, {"Valor", "valor", Money}, {"Movimento", "movimento", Text}, {"Usuario", "usuario", Text}}},
        {"BalContasPagar", "balcontaspagar", {{"ID", "id", Integer}, {"Emissao", "emissao", Date}, {"Documento", "documento", Text}, {"Vencimento", "vencimento", Date}, {"Historico", "historico", Text}, {"Valor", "valor", Money}, {"Fornecedor", "fornecedor", Text}, {"Usuario", "usuario", Text}, {"Particular", "particular", Text}, {"CC", "cc", Text}, {"CC2", "cc2", Text}}},
        {"BalContasReceber", "balcontasreceber", {{"ID", "id", Integer}, {"Emissao", "emissao", Date}, {"Vencimento", "vencimento", Date}, {"Pedido", "pedido", Integer}, {"Cliente", "cliente", Text}, {"Historico", "historico", Text}, {"Tipo", "tipo", Text}, {"Valor", "valor", Money}, {"Documento", "documento", Text}, {"Usuario", "usuario", Text}, {"CC", "cc", Text}}},
        {"BalPagarFornecedor", "balpagarfornecedor", {{"ID", "id", Integer}, {"Fornecedor", "fornecedor", Text}, {"Valor", "valor", Money}}},
        {"BalFaturamento", "balfaturamento", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Pedido", "pedido", Integer}, {"TipoPG", "tipoPg", Text}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Produto40", "produto40", Text}, {"Valor", "valor", Money}, {"Quantidade", "quantidade", Integer}, {"Total", "total", Money}}},
        {"BalDespesasGeral", "baldespesasgeral", {{"ID", "id", Integer}, {"Data", "data", Date}, {"DataHora", "dataHora", DateTime}, {"Valor", "valor", Money}, {"Descricao", "descricao", Text}, {"Movimento", "movimento", Text}, {"Origem", "origem", Text}, {"Usuario", "usuario", Text}}},
        {"BalSaldoLiquido", "balsaldoliquido", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Custo", "custo", Money}, {"Preco", "preco", Money}, {"Lucro", "lucro", Money}, {"LucroPercentual", "lucroPercentual", Percent}, {"Quantidade", "quantidade", Integer}, {"TotalLucro", "totalLucro", Money}, {"TotalVenda", "totalVenda", Money}}},
        {"BalSaldoCredito", "balsaldocredito", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Valor", "valor", Money}, {"Quantidade", "quantidade", Integer}, {"Total", "total", Money}}},
        {"BalVendas", "balvendas", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Pedido", "pedido", Integer}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Preco", "preco", Money}, {"Quantidade", "quantidade", Integer}, {"Total", "total", Money}, {"Vendedor", "vendedor", Text}}},
        {"BalAvarias", "balavarias", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Lote", "lote", Integer}, {"Pedido", "pedido", Integer}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Devolucao", "devolucao", Text}, {"Valor", "valor", Money}, {"Quantidade", "quantidade", Integer}, {"Total", "total", Money}, {"Usuario", "usuario", Text}, {"Obs", "obs", Text}}},
        {"BalEstoqueTransferencias", "balestoquetransferencias", {{"ID", "id", Integer}, {"Data", "data", Date}, {"Pedido", "pedido", Integer}, {"Codigo", "codigo", Integer}, {"Nome", "nome", Text}, {"Tipo", "tipo", Text}, {"Cor", "cor", Text}, {"Fabricante", "fabricante", Text}, {"Preco", "preco", Money}, {"Quantidade", "quantidade", Integer}, {"Total", "total", Money}, {"Destino", "destino", StoreName}}},
        {"BalInadimplencia", "balinadimplencia", {{"ID", "id", Integer}, {"Emissao", "emissao", Date}, {"Vencimento", "vencimento", Date}, {"Codigo", "codigo", Integer}, {"Cliente", "cliente", Text}, {"Documento", "documento", Text}, {"Tipo", "tipo", Text}, {"Valor", "valor", Money}}},
        {"BalPerdidos", "balperdidos", {{"ID", "id", Integer}, {"Emissao", "emissao", Date}, {"Vencimento", "vencimento", Date}, {"Codigo", "codigo", Integer}, {"Cliente", "cliente", Text}, {"Documento", "documento", Text}, {"Tipo", "tipo", Text}, {"Substituto", "substituto", Text}, {"Historico", "historico", Text}, {"CC", "cc", Text}, {"Valor", "valor", Money}}},
    };
    // clang-format on
    const auto kinds = detailKinds();
    // Must be an ASSERT: the loop is bounded by the expected table but also indexes kinds, so a
    // shorter list would be read past its end. A longer one would otherwise pass with its extra
    // kinds unchecked.
    ASSERT_EQ(kinds.size(), table.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
        const KindRow& row = table[k];
        // Adds the kind's name to each failure reported in this pass of the loop. The messages
        // below carry only a member index or field, and fields such as ID and Data recur in many
        // kinds.
        SCOPED_TRACE(row.name);
        // EXPECT lets the loop go on, so a misplaced kind is reported at both places. If rows 6
        // and 7 were swapped, each would fail on name and route, and their equal count of 8
        // members would let the test continue.
        EXPECT_EQ(kinds[k].name, row.name);
        EXPECT_EQ(kinds[k].route, row.route);
        // Guards the indexing of members below. A mismatch ends the whole test, not just this
        // kind, so later kinds stay unchecked until the count is right.
        ASSERT_EQ(kinds[k].members.size(), row.members.size());
        for (std::size_t m = 0; m < row.members.size(); ++m) {
            // Reports the index instead of the field name, because the field is the very thing in
            // doubt here. A member inserted in the middle shows up as a run of failures from that
            // index on.
            EXPECT_EQ(kinds[k].members[m].field, row.members[m].field) << "member " << m;
            EXPECT_EQ(kinds[k].members[m].member, row.members[m].member) << row.members[m].field;
            EXPECT_EQ(kinds[k].members[m].form, row.members[m].form) << row.members[m].field;
        }
    }
}

// The lookup must match the whole route and fold only ASCII case. A name one letter short
// (balajuste) or without its prefix (ajustes) finds nothing, and neither does the empty string.
// The accented letter in the last case is the two UTF-8 bytes C3 81, neither of them an ASCII
// letter, so it cannot be folded into a plain a.
TEST(DetailKinds, ARouteNameFindsItsKindWhateverTheCase) {
    const struct {
        const char* name;
        const char* kind; // nullptr: no kind
    } cases[] = {
        {"balajustes", "BalAjustes"},
        {"BALAJUSTES", "BalAjustes"},
        {"BalSaldoLiquido", "BalSaldoLiquido"},
        {"balperdidos", "BalPerdidos"},
        {"balajuste", nullptr},
        {"ajustes", nullptr},
        {"", nullptr},
        {"bal\xC3\x81justes", nullptr}, // only ASCII letters change case
    };
    for (const auto& c : cases) {
        const DetailKind* kind = detailKindByRoute(c.name);
        if (c.kind) {
            // ASSERT, because the next line dereferences the pointer; after a failed lookup the
            // test ends here instead of crashing.
            ASSERT_NE(kind, nullptr) << c.name;
            // The result carries the kind's own spelling, not the caller's: BALAJUSTES comes back
            // as BalAjustes.
            EXPECT_EQ(kind->name, c.kind);
        } else {
            EXPECT_EQ(kind, nullptr) << c.name;
        }
    }
}

} // namespace
} // namespace sorvane::protocol
