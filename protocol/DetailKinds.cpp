/*
 * Holds constant tables that tell, for each detail kind, which members its row objects carry, in
 * what order and in which wire form, plus the search that finds a kind by its route name. Each
 * entry of kKinds views one member array through a span, so the arrays need static storage and
 * must be defined before it. Callers either walk the whole table through detailKinds() or look up
 * one entry with detailKindByRoute(); both hand out the same constant objects, not copies.
 */
#include "protocol/DetailKinds.h"

#include "platform/format/Text.h"

namespace sorvane::protocol {

namespace {

using enum WireForm;

// Kinds with the same rows share one list: the orders of the month before and of the
// current month, and the transfers of lots and of stock.
constexpr DetailMember kEntradas[] = {
    {"ID", "id", Integer},
    {"Fabricante", "fabricante", Text},
    {"Total", "total", Money},
};
// Here Codigo comes before Data, while the other lists that have both put Data first. Order is
// part of the wire description, so a row copied from a neighbouring list may belong in a different
// place.
constexpr DetailMember kAjustes[] = {
    {"ID", "id", Integer},
    {"Codigo", "codigo", Integer},
    {"Data", "data", Date},
    {"Nome", "nome", Text},
    {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},
    {"Fabricante", "fabricante", Text},
    {"Preco", "preco", Money},
    {"Quantidade", "quantidade", Integer},
    {"Total", "total", Money},
    {"Usuario", "usuario", Text},
};
// Quantidade stands before Preco, the reverse of kAjustes, kTrocas, kTransfers, kVendas and
// kSaldoLiquido; the list is therefore not kTrocas with extra rows at the end.
constexpr DetailMember kDevolucoes[] = {
    {"ID", "id", Integer},
    {"Data", "data", Date},
    {"Pedido", "pedido", Integer},
    {"Codigo", "codigo", Integer},
    {"Nome", "nome", Text},
    {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},
    {"Fabricante", "fabricante", Text},
    {"Quantidade", "quantidade", Integer},
    {"Preco", "preco", Money},
    {"Total", "total", Money},
    {"Devolucao", "devolucao", Text},
    {"Usuario", "usuario", Text},
    {"Obs", "obs", Text},
};
// These eleven rows are also the first eleven of kTransfers and kVendas, which add one member
// each. The arrays are separate, so a change to the common part has to be made in all three.
constexpr DetailMember kTrocas[] = {
    {"ID", "id", Integer},         {"Data", "data", Date},
    {"Pedido", "pedido", Integer}, {"Codigo", "codigo", Integer},
    {"Nome", "nome", Text},        {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},          {"Fabricante", "fabricante", Text},
    {"Preco", "preco", Money},     {"Quantidade", "quantidade", Integer},
    {"Total", "total", Money},
};
// Two triples of amounts, each a before, an after and a difference. The difference is a member of
// its own, so the row carries it ready made.
constexpr DetailMember kCalculos[] = {
    {"ID", "id", Integer},
    {"Data", "data", Date},
    {"Codigo", "codigo", Integer},
    {"Nome", "nome", Text},
    {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},
    {"Fabricante", "fabricante", Text},
    {"FabricaAntes", "fabricaAntes", Money},
    {"FabricaDepois", "fabricaDepois", Money},
    {"FabricaDif", "fabricaDif", Money},
    {"PrecoAntes", "precoAntes", Money},
    {"PrecoDepois", "precoDepois", Money},
    {"PrecoDif", "precoDif", Money},
    {"Usuario", "usuario", Text},
};
// Destino is the one member in these lists with the StoreName form: the row holds Store::rowName,
// such as "CORVÉLO", and not the key "corvelo". Because of the accent, storePositionOfKey() does
// not match such a text even though it ignores ASCII case.
constexpr DetailMember kTransfers[] = {
    {"ID", "id", Integer},         {"Data", "data", Date},
    {"Pedido", "pedido", Integer}, {"Codigo", "codigo", Integer},
    {"Nome", "nome", Text},        {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},          {"Fabricante", "fabricante", Text},
    {"Preco", "preco", Money},     {"Quantidade", "quantidade", Integer},
    {"Total", "total", Money},     {"Destino", "destino", StoreName},
};
// Used by both BalPedidosPendentes and BalPedidosEnviados, so an edit here changes the rows of
// both kinds. Baixado is described as Text, not as a date or a number.
constexpr DetailMember kOrders[] = {
    {"ID", "id", Integer},          {"Data", "data", Date},       {"Pedido", "pedido", Integer},
    {"Cliente", "cliente", Text},   {"Total", "total", Money},    {"Cidade", "cidade", Text},
    {"Vendedor", "vendedor", Text}, {"Baixado", "baixado", Text},
};
constexpr DetailMember kMovimento[] = {
    {"ID", "id", Integer},     {"Data", "data", Date},           {"Descricao", "descricao", Text},
    {"Valor", "valor", Money}, {"Movimento", "movimento", Text}, {"Usuario", "usuario", Text},
};
// A member name usually lowers just the first letter of its field, but CC and CC2 become cc and
// cc2, and TipoPG in kFaturamento becomes tipoPg. Neither name can be derived from the other by
// one simple rule, so each row has to spell out both.
constexpr DetailMember kContasPagar[] = {
    {"ID", "id", Integer},
    {"Emissao", "emissao", Date},
    {"Documento", "documento", Text},
    {"Vencimento", "vencimento", Date},
    {"Historico", "historico", Text},
    {"Valor", "valor", Money},
    {"Fornecedor", "fornecedor", Text},
    {"Usuario", "usuario", Text},
    {"Particular", "particular", Text},
    {"CC", "cc", Text},
    {"CC2", "cc2", Text},
};
constexpr DetailMember kContasReceber[] = {
    {"ID", "id", Integer},         {"Emissao", "emissao", Date}, {"Vencimento", "vencimento", Date},
    {"Pedido", "pedido", Integer}, {"Cliente", "cliente", Text}, {"Historico", "historico", Text},
    {"Tipo", "tipo", Text},        {"Valor", "valor", Money},    {"Documento", "documento", Text},
    {"Usuario", "usuario", Text},  {"CC", "cc", Text},
};
constexpr DetailMember kPagarFornecedor[] = {
    {"ID", "id", Integer},
    {"Fornecedor", "fornecedor", Text},
    {"Valor", "valor", Money},
};
constexpr DetailMember kFaturamento[] = {
    {"ID", "id", Integer},
    {"Data", "data", Date},
    {"Pedido", "pedido", Integer},
    {"TipoPG", "tipoPg", Text},
    {"Codigo", "codigo", Integer},
    {"Nome", "nome", Text},
    {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},
    {"Fabricante", "fabricante", Text},
    {"Produto40", "produto40", Text},
    {"Valor", "valor", Money},
    {"Quantidade", "quantidade", Integer},
    {"Total", "total", Money},
};
// The one list with a DateTime member. DataHora has the form dd/mm/yyyy hh:mm:ss and Data just
// dd/mm/yyyy, so the two need different parsing.
constexpr DetailMember kDespesasGeral[] = {
    {"ID", "id", Integer},      {"Data", "data", Date},           {"DataHora", "dataHora", DateTime},
    {"Valor", "valor", Money},  {"Descricao", "descricao", Text}, {"Movimento", "movimento", Text},
    {"Origem", "origem", Text}, {"Usuario", "usuario", Text},
};
// LucroPercentual is the one Percent member in these lists. It travels as a string with a decimal
// comma, for example "12,50", so it cannot be read as a JSON number.
constexpr DetailMember kSaldoLiquido[] = {
    {"ID", "id", Integer},
    {"Data", "data", Date},
    {"Codigo", "codigo", Integer},
    {"Nome", "nome", Text},
    {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},
    {"Fabricante", "fabricante", Text},
    {"Custo", "custo", Money},
    {"Preco", "preco", Money},
    {"Lucro", "lucro", Money},
    {"LucroPercentual", "lucroPercentual", Percent},
    {"Quantidade", "quantidade", Integer},
    {"TotalLucro", "totalLucro", Money},
    {"TotalVenda", "totalVenda", Money},
};
constexpr DetailMember kSaldoCredito[] = {
    {"ID", "id", Integer},
    {"Data", "data", Date},
    {"Codigo", "codigo", Integer},
    {"Nome", "nome", Text},
    {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},
    {"Fabricante", "fabricante", Text},
    {"Valor", "valor", Money},
    {"Quantidade", "quantidade", Integer},
    {"Total", "total", Money},
};
constexpr DetailMember kVendas[] = {
    {"ID", "id", Integer},         {"Data", "data", Date},
    {"Pedido", "pedido", Integer}, {"Codigo", "codigo", Integer},
    {"Nome", "nome", Text},        {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},          {"Fabricante", "fabricante", Text},
    {"Preco", "preco", Money},     {"Quantidade", "quantidade", Integer},
    {"Total", "total", Money},     {"Vendedor", "vendedor", Text},
};
constexpr DetailMember kAvarias[] = {
    {"ID", "id", Integer},
    {"Data", "data", Date},
    {"Lote", "lote", Integer},
    {"Pedido", "pedido", Integer},
    {"Codigo", "codigo", Integer},
    {"Nome", "nome", Text},
    {"Tipo", "tipo", Text},
    {"Cor", "cor", Text},
    {"Fabricante", "fabricante", Text},
    {"Devolucao", "devolucao", Text},
    {"Valor", "valor", Money},
    {"Quantidade", "quantidade", Integer},
    {"Total", "total", Money},
    {"Usuario", "usuario", Text},
    {"Obs", "obs", Text},
};
constexpr DetailMember kInadimplencia[] = {
    {"ID", "id", Integer},         {"Emissao", "emissao", Date}, {"Vencimento", "vencimento", Date},
    {"Codigo", "codigo", Integer}, {"Cliente", "cliente", Text}, {"Documento", "documento", Text},
    {"Tipo", "tipo", Text},        {"Valor", "valor", Money},
};
constexpr DetailMember kPerdidos[] = {
    {"ID", "id", Integer},
    {"Emissao", "emissao", Date},
    {"Vencimento", "vencimento", Date},
    {"Codigo", "codigo", Integer},
    {"Cliente", "cliente", Text},
    {"Documento", "documento", Text},
    {"Tipo", "tipo", Text},
    {"Substituto", "substituto", Text},
    {"Historico", "historico", Text},
    {"CC", "cc", Text},
    {"Valor", "valor", Money},
};

// Twenty-one kinds over nineteen lists: kTransfers and kOrders are each used twice. Adding a kind
// means raising kDetailKindCount too. An extra entry without that fails to compile, while a count
// that is too high compiles and leaves entries with empty names and no members at the end.
constexpr std::array<DetailKind, kDetailKindCount> kKinds{{
    {"BalEntradas", "balentradas", kEntradas},
    {"BalAjustes", "balajustes", kAjustes},
    {"BalDevolucoes", "baldevolucoes", kDevolucoes},
    {"BalTrocas", "baltrocas", kTrocas},
    {"BalCalculos", "balcalculos", kCalculos},
    {"BalTransferencias", "baltransferencias", kTransfers},
    {"BalPedidosPendentes", "balpedidospendentes", kOrders},
    {"BalPedidosEnviados", "balpedidosenviados", kOrders},
    {"BalMovimento", "balmovimento", kMovimento},
    {"BalContasPagar", "balcontaspagar", kContasPagar},
    {"BalContasReceber", "balcontasreceber", kContasReceber},
    {"BalPagarFornecedor", "balpagarfornecedor", kPagarFornecedor},
    {"BalFaturamento", "balfaturamento", kFaturamento},
    {"BalDespesasGeral", "baldespesasgeral", kDespesasGeral},
    {"BalSaldoLiquido", "balsaldoliquido", kSaldoLiquido},
    {"BalSaldoCredito", "balsaldocredito", kSaldoCredito},
    {"BalVendas", "balvendas", kVendas},
    {"BalAvarias", "balavarias", kAvarias},
    {"BalEstoqueTransferencias", "balestoquetransferencias", kTransfers},
    {"BalInadimplencia", "balinadimplencia", kInadimplencia},
    {"BalPerdidos", "balperdidos", kPerdidos},
}};

} // namespace

std::span<const DetailKind, kDetailKindCount> detailKinds() {
    return kKinds;
}

// Linear search in table order; the first match wins. The pointer refers to a static entry, so it
// stays valid for the whole run and the caller must not free it.
const DetailKind* detailKindByRoute(std::string_view name) {
    // The loop variable has to be a reference: with a copy, &kind would point to a local that is
    // gone after the return.
    for (const DetailKind& kind : kKinds)
        if (equalsIgnoringAsciiCase(kind.route, name)) return &kind;
    return nullptr;
}

} // namespace sorvane::protocol
