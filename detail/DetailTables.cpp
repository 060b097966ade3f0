/*
 * Holds the fixed catalogue of detail tables: for each kind its name, route, title, summed columns
 * and field list. The catalogue is built once, on first use, from small helpers that fill in a
 * field's type and conversion together. Lookups hand out pointers into it, and the other functions
 * derive from a kind the field definitions of its table and the text of its total line. A separate
 * mapping from field type to filter menu decides which AutoFilter operators a column can offer.
 */
#include "detail/DetailTables.h"

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

namespace sorvane {
namespace {

using C = DetailConversion;
using T = TFieldType;

// The helpers keep a field's type and its conversion paired, so a row of the catalogue cannot mix
// them up. The member is given apart from the name because it can't be derived by lowering the
// first letter: "TipoPG" goes with "tipoPg" and "CC" with "cc".
DetailField I(std::string_view name, std::string_view member) {
    return {name, T::Integer, 0, {}, {}, member, C::Integer};
}
// Only text fields carry a size; the other helpers pass 0.
DetailField S(std::string_view name, int size, std::string_view member) {
    return {name, T::String, size, {}, {}, member, C::Text};
}
// The display pattern is required, though it may be empty; the title is left empty unless the call
// gives one.
DetailField F(std::string_view name, std::string_view display, std::string_view member,
              std::string_view title = {}) {
    return {name, T::Float, 0, display, title, member, C::NumberText};
}
DetailField D(std::string_view name, std::string_view member) {
    return {name, T::Date, 0, {}, {}, member, C::DateText};
}
// Kept apart from D so that the time of day has its own type and conversion, although menuForType
// gives both the same filter menu.
DetailField DH(std::string_view name, std::string_view member) {
    return {name, T::DateTime, 0, {}, {}, member, C::DateTimeText};
}

constexpr std::string_view kMoney = "##,##0.00";
// The first string is the member of the column to add up, the second the label shown in the total
// line. It must be spelled like the member of a field in the same kind, not like the field's name:
// "total", not "Total".
const std::vector<DetailSum> kTotal{{"total", "Total"}};
// The label stays "Total" although the summed member is "valor".
const std::vector<DetailSum> kValor{{"valor", "Total"}};

// Builds the catalogue in a fixed order. Each kind starts with an Integer "ID" field, and each
// summed member names a Float field of that kind. Text sizes belong to the kind, not to the field
// name: "Nome" is 200 in BalAjustes but 100 in BalTrocas, and "Fabricante" is 60 in some kinds and
// 100 in others, so field lists that look alike are not interchangeable.
std::vector<DetailKind> makeKinds() {
    std::vector<DetailKind> k;
    // This Total has a pattern of its own, ending in a space, instead of kMoney; replacing it
    // would change the field definition handed to the table.
    k.push_back({"BalEntradas",
                 "balentradas",
                 "Estoque - Entradas",
                 kTotal,
                 false,
                 {I("ID", "id"), S("Fabricante", 100, "fabricante"), F("Total", "###,###.00 ", "total")}});
    k.push_back({"BalAjustes",
                 "balajustes",
                 "Estoque - Ajustes",
                 kTotal,
                 false,
                 {I("ID", "id"), I("Codigo", "codigo"), D("Data", "data"), S("Nome", 200, "nome"),
                  S("Tipo", 200, "tipo"), S("Cor", 3, "cor"), S("Fabricante", 60, "fabricante"),
                  F("Preco", kMoney, "preco"), I("Quantidade", "quantidade"), F("Total", kMoney, "total"),
                  S("Usuario", 60, "usuario")}});
    k.push_back({"BalDevolucoes",
                 "baldevolucoes",
                 "Estoque - Devoluções",
                 kTotal,
                 false,
                 {I("ID", "id"), D("Data", "data"), I("Pedido", "pedido"), I("Codigo", "codigo"),
                  S("Nome", 200, "nome"), S("Tipo", 200, "tipo"), S("Cor", 3, "cor"),
                  S("Fabricante", 60, "fabricante"), I("Quantidade", "quantidade"),
                  F("Preco", kMoney, "preco"), F("Total", kMoney, "total"), S("Devolucao", 10, "devolucao"),
                  S("Usuario", 60, "usuario"), S("Obs", 100, "obs")}});
    k.push_back({"BalTrocas",
                 "baltrocas",
                 "Estoque - Trocas",
                 kTotal,
                 false,
                 {I("ID", "id"), D("Data", "data"), I("Pedido", "pedido"), I("Codigo", "codigo"),
                  S("Nome", 100, "nome"), S("Tipo", 100, "tipo"), S("Cor", 3, "cor"),
                  S("Fabricante", 100, "fabricante"), F("Preco", kMoney, "preco"),
                  I("Quantidade", "quantidade"), F("Total", kMoney, "total")}});
    // Only the difference in FabricaDif is added up; PrecoDif is a column without a total.
    k.push_back({"BalCalculos",
                 "balcalculos",
                 "Estoque - Cálculos",
                 {{"fabricaDif", "Total"}},
                 false,
                 {I("ID", "id"), D("Data", "data"), I("Codigo", "codigo"), S("Nome", 100, "nome"),
                  S("Tipo", 100, "tipo"), S("Cor", 3, "cor"), S("Fabricante", 100, "fabricante"),
                  F("FabricaAntes", kMoney, "fabricaAntes"), F("FabricaDepois", kMoney, "fabricaDepois"),
                  F("FabricaDif", kMoney, "fabricaDif"), F("PrecoAntes", kMoney, "precoAntes"),
                  F("PrecoDepois", kMoney, "precoDepois"), F("PrecoDif", kMoney, "precoDif"),
                  S("Usuario", 60, "usuario")}});
    k.push_back({"BalTransferencias",
                 "baltransferencias",
                 "Lotes - Transferências",
                 kTotal,
                 false,
                 {I("ID", "id"), D("Data", "data"), I("Pedido", "pedido"), I("Codigo", "codigo"),
                  S("Nome", 100, "nome"), S("Tipo", 100, "tipo"), S("Cor", 3, "cor"),
                  S("Fabricante", 60, "fabricante"), F("Preco", kMoney, "preco"),
                  I("Quantidade", "quantidade"), F("Total", kMoney, "total"), S("Destino", 100, "destino")}});
    // The two order kinds below have the same eight columns. Each takes its own copy of this list,
    // so a change here reaches both, while a column meant for one of them needs a separate list.
    const std::vector<DetailField> pedidos{I("ID", "id"),
                                           D("Data", "data"),
                                           I("Pedido", "pedido"),
                                           S("Cliente", 100, "cliente"),
                                           F("Total", kMoney, "total"),
                                           S("Cidade", 100, "cidade"),
                                           S("Vendedor", 60, "vendedor"),
                                           S("Baixado", 3, "baixado")};
    k.push_back(
        {"BalPedidosPendentes", "balpedidospendentes", "Lotes - Mês Anterior", kTotal, false, pedidos});
    k.push_back({"BalPedidosEnviados", "balpedidosenviados", "Lotes - Mês Corrente", kTotal, false, pedidos});
    k.push_back(
        {"BalMovimento",
         "balmovimento",
         "Movimento - Caixa e Banco",
         kValor,
         false,
         {I("ID", "id"), D("Data", "data"), S("Descricao", 100, "descricao"), F("Valor", kMoney, "valor"),
          S("Movimento", 60, "movimento"), S("Usuario", 60, "usuario")}});
    // Has two cost columns, CC and CC2, where BalContasReceber has CC alone.
    k.push_back(
        {"BalContasPagar",
         "balcontaspagar",
         "Contas à Pagar",
         kValor,
         false,
         {I("ID", "id"), D("Emissao", "emissao"), S("Documento", 60, "documento"),
          D("Vencimento", "vencimento"), S("Historico", 100, "historico"), F("Valor", kMoney, "valor"),
          S("Fornecedor", 100, "fornecedor"), S("Usuario", 60, "usuario"), S("Particular", 3, "particular"),
          S("CC", 100, "cc"), S("CC2", 100, "cc2")}});
    k.push_back({"BalContasReceber",
                 "balcontasreceber",
                 "Contas à Receber",
                 kValor,
                 false,
                 {I("ID", "id"), D("Emissao", "emissao"), D("Vencimento", "vencimento"),
                  I("Pedido", "pedido"), S("Cliente", 100, "cliente"), S("Historico", 100, "historico"),
                  S("Tipo", 8, "tipo"), F("Valor", kMoney, "valor"), S("Documento", 60, "documento"),
                  S("Usuario", 60, "usuario"), S("CC", 100, "cc")}});
    k.push_back({"BalPagarFornecedor",
                 "balpagarfornecedor",
                 "Contas à Pagar - Fornecedor",
                 kValor,
                 false,
                 {I("ID", "id"), S("Fornecedor", 100, "fornecedor"), F("Valor", kMoney, "valor")}});
    // The only kind that sets the flag before the field list. It has both a Valor and a Total
    // column, and the sum runs over Total.
    k.push_back({"BalFaturamento",
                 "balfaturamento",
                 "Faturamento",
                 kTotal,
                 true,
                 {I("ID", "id"), D("Data", "data"), I("Pedido", "pedido"), S("TipoPG", 1, "tipoPg"),
                  I("Codigo", "codigo"), S("Nome", 100, "nome"), S("Tipo", 100, "tipo"), S("Cor", 3, "cor"),
                  S("Fabricante", 100, "fabricante"), S("Produto40", 4, "produto40"),
                  F("Valor", kMoney, "valor"), I("Quantidade", "quantidade"), F("Total", kMoney, "total")}});
    // The only kind with a date-and-time field, held beside the plain date; both columns get the
    // date operators of the filter.
    k.push_back({"BalDespesasGeral",
                 "baldespesasgeral",
                 "Saldos - Despesas",
                 kValor,
                 false,
                 {I("ID", "id"), D("Data", "data"), DH("DataHora", "dataHora"), F("Valor", kMoney, "valor"),
                  S("Descricao", 100, "descricao"), S("Movimento", 60, "movimento"),
                  S("Origem", 60, "origem"), S("Usuario", 60, "usuario")}});
    // The only kind with two sums. Their order here is the order in which formatTotalLine expects
    // the values, so swapping them would put each value under the other label. It is also the only
    // kind whose fields give titles, such as "Lucro %" for LucroPercentual, which has no display
    // pattern either.
    k.push_back({"BalSaldoLiquido",
                 "balsaldoliquido",
                 "Saldos - Líquido",
                 {{"totalLucro", "Total Lucro"}, {"totalVenda", "Total Venda"}},
                 false,
                 {I("ID", "id"), D("Data", "data"), I("Codigo", "codigo"), S("Nome", 100, "nome"),
                  S("Tipo", 100, "tipo"), S("Cor", 3, "cor"), S("Fabricante", 100, "fabricante"),
                  F("Custo", kMoney, "custo"), F("Preco", kMoney, "preco", "Preço"),
                  F("Lucro", kMoney, "lucro"), F("LucroPercentual", {}, "lucroPercentual", "Lucro %"),
                  I("Quantidade", "quantidade"), F("TotalLucro", kMoney, "totalLucro", "Total Lucro"),
                  F("TotalVenda", kMoney, "totalVenda", "Total Venda")}});
    // Adds up Total, although a Valor column is there too.
    k.push_back({"BalSaldoCredito",
                 "balsaldocredito",
                 "Saldos - Crédito",
                 kTotal,
                 false,
                 {I("ID", "id"), D("Data", "data"), I("Codigo", "codigo"), S("Nome", 100, "nome"),
                  S("Tipo", 100, "tipo"), S("Cor", 3, "cor"), S("Fabricante", 100, "fabricante"),
                  F("Valor", kMoney, "valor"), I("Quantidade", "quantidade"), F("Total", kMoney, "total")}});
    k.push_back(
        {"BalVendas",
         "balvendas",
         "Estoque - Vendas",
         kTotal,
         false,
         {I("ID", "id"), D("Data", "data"), I("Pedido", "pedido"), I("Codigo", "codigo"),
          S("Nome", 100, "nome"), S("Tipo", 100, "tipo"), S("Cor", 3, "cor"),
          S("Fabricante", 100, "fabricante"), F("Preco", kMoney, "preco"), I("Quantidade", "quantidade"),
          F("Total", kMoney, "total"), S("Vendedor", 30, "vendedor")}});
    k.push_back({"BalAvarias",
                 "balavarias",
                 "Estoque - Mercadorias Avariadas",
                 kTotal,
                 false,
                 {I("ID", "id"), D("Data", "data"), I("Lote", "lote"), I("Pedido", "pedido"),
                  I("Codigo", "codigo"), S("Nome", 100, "nome"), S("Tipo", 100, "tipo"), S("Cor", 3, "cor"),
                  S("Fabricante", 100, "fabricante"), S("Devolucao", 10, "devolucao"),
                  F("Valor", kMoney, "valor"), I("Quantidade", "quantidade"), F("Total", kMoney, "total"),
                  S("Usuario", 30, "usuario"), S("Obs", 100, "obs")}});
    // Same columns and sizes as BalTransferencias; only the name, route and title differ. The two
    // lists are written out separately, so a column added to one does not appear in the other.
    k.push_back({"BalEstoqueTransferencias",
                 "balestoquetransferencias",
                 "Estoque - Transferências",
                 kTotal,
                 false,
                 {I("ID", "id"), D("Data", "data"), I("Pedido", "pedido"), I("Codigo", "codigo"),
                  S("Nome", 100, "nome"), S("Tipo", 100, "tipo"), S("Cor", 3, "cor"),
                  S("Fabricante", 60, "fabricante"), F("Preco", kMoney, "preco"),
                  I("Quantidade", "quantidade"), F("Total", kMoney, "total"), S("Destino", 100, "destino")}});
    k.push_back({"BalInadimplencia",
                 "balinadimplencia",
                 "Inadimplência",
                 kValor,
                 false,
                 {I("ID", "id"), D("Emissao", "emissao"), D("Vencimento", "vencimento"),
                  I("Codigo", "codigo"), S("Cliente", 100, "cliente"), S("Documento", 60, "documento"),
                  S("Tipo", 8, "tipo"), F("Valor", kMoney, "valor")}});
    // Begins with the same seven columns as BalInadimplencia, then adds Substituto, Historico and
    // CC before Valor.
    k.push_back({"BalPerdidos",
                 "balperdidos",
                 "Saldos - Perdidos",
                 kValor,
                 false,
                 {I("ID", "id"), D("Emissao", "emissao"), D("Vencimento", "vencimento"),
                  I("Codigo", "codigo"), S("Cliente", 100, "cliente"), S("Documento", 60, "documento"),
                  S("Tipo", 8, "tipo"), S("Substituto", 3, "substituto"), S("Historico", 100, "historico"),
                  S("CC", 100, "cc"), F("Valor", kMoney, "valor")}});
    return k;
}

} // namespace

// The local static is built by the first call, once even when several threads arrive together, and
// is const, so references and pointers into it hold until the program ends. That build copies
// kTotal and kValor, so the first call has to come after this file's own static objects are
// constructed, not from a static initializer elsewhere.
const std::vector<DetailKind>& detailKinds() {
    static const std::vector<DetailKind> kinds = makeKinds();
    return kinds;
}

// Accepts the name in any ASCII case by lowering it once: "BalVendas" becomes "balvendas" and
// meets that route. Routes in the catalogue must therefore be lower case and unique, as the first
// match wins. An unknown name gives null, which the caller has to test.
const DetailKind* findDetailKind(std::string_view name) {
    const std::string route = asciiLower(name);
    for (const DetailKind& kind : detailKinds())
        if (kind.routeName == route) return &kind;
    return nullptr;
}

// Gives one definition per field, in the catalogue's order, so index i means the same column in
// both lists. Member and conversion are not carried over; code that needs them reads kind.fields.
// The texts are copied into strings.
std::vector<TFieldDef> detailFieldDefs(const DetailKind& kind) {
    std::vector<TFieldDef> defs;
    defs.reserve(kind.fields.size());
    for (const DetailField& f : kind.fields)
        defs.emplace_back(std::string(f.name), f.type, f.size, std::string(f.display), std::string(f.title));
    return defs;
}

// Pairs values with labels by position, so the caller passes the sums in the order of kind.sums.
// For BalSaldoLiquido the line has the shape "Total Lucro: x | Total Venda: y".
std::string formatTotalLine(const DetailKind& kind, std::span<const double> sums) {
    std::string line;
    for (std::size_t i = 0; i < kind.sums.size(); ++i) {
        if (i > 0) line += " | ";
        line += kind.sums[i].label;
        line += ": ";
        // A missing value counts as 0, so an empty span still gives a full line; values beyond the
        // labels are ignored.
        line += formatPattern(kTotalPattern, i < sums.size() ? sums[i] : 0.0);
    }
    return line;
}

// Decides which group of AutoFilter operators fits a column. Integer and Float share the number
// operators, so codes 0 to 6 serve both. The switch has no default, which lets a compiler warn
// when a new field type is not handled.
DetailMenu menuForType(TFieldType type) {
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::Float:
        return DetailMenu::Numero;
    case TFieldType::Date:
    case TFieldType::DateTime: // compared by calendar day
        return DetailMenu::Data;
    case TFieldType::String:
        return DetailMenu::String;
    // No operator in the AutoFilter table belongs to this menu value, so a time column has none to
    // offer.
    case TFieldType::Time:
        return DetailMenu::None;
    }
    // Reached only by a value outside the types listed above.
    return DetailMenu::None;
}

} // namespace sorvane
