/*
 * Joins the display table here with the wire contract's kinds into one list of DetailKind, built
 * on first use and shared from then on. The join checks size, kind order and member names and
 * throws std::logic_error on a mismatch, so a table that has drifted from the contract yields no
 * list at all. Because both lists keep the same order, a kind found in the contract is found here
 * by its index. The remaining functions derive field definitions, sum positions, the total line
 * and the column menu from that result.
 */
#include "detail/model/DetailTables.h"

#include <stdexcept>

#include "platform/format/NumberFormat.h"
#include "protocol/DetailKinds.h"

namespace sorvane {
namespace {

using protocol::WireForm;

// A column's display where it is not the default of its member's wire form: the size of a
// text, a number pattern other than kMoney, a title other than the field name.
struct Column {
    // Matched by name against the wire members, so the order of columns in a row of the table has
    // no effect on the window; the field order comes from the contract.
    std::string_view member;
    int size = 0;
    std::string_view display = {};
    std::string_view title = {};
};

struct KindDisplay {
    // One row of the table below, filled by position: kind, title, sums, loadWhenEmpty, columns.
    // The views point at string literals, so they stay valid in the DetailKind values built from
    // them.
    std::string_view kind;
    std::string_view title;
    std::vector<DetailSum> sums;
    bool loadWhenEmpty;
    std::vector<Column> columns;
};

constexpr std::string_view kMoney = "##,##0.00"; // amounts; percentages have no pattern
// These two vectors are built at program start and copied into the table on the first call of
// kindDisplays(). That first call must therefore not come from a static initialiser in another
// file, which may run before them.
const std::vector<DetailSum> kTotal{{"total", "Total"}};
const std::vector<DetailSum> kValor{{"valor", "Total"}};

// In the order of the protocol's kinds; every text member has its size.
const std::vector<KindDisplay>& kindDisplays() {
    // A new kind goes at the same position as in the protocol's list. Only BalFaturamento sets
    // loadWhenEmpty. A member needs a column here if it is text or departs from its form's
    // default; other members may be left out.
    static const std::vector<KindDisplay> table{
        {"BalEntradas",
         "Estoque - Entradas",
         kTotal,
         false,
         {{"fabricante", 100}, {"total", 0, "###,###.00 "}}},
        {"BalAjustes",
         "Estoque - Ajustes",
         kTotal,
         false,
         {{"nome", 200}, {"tipo", 200}, {"cor", 3}, {"fabricante", 60}, {"usuario", 60}}},
        {"BalDevolucoes",
         "Estoque - Devoluções",
         kTotal,
         false,
         {{"nome", 200},
          {"tipo", 200},
          {"cor", 3},
          {"fabricante", 60},
          {"devolucao", 10},
          {"usuario", 60},
          {"obs", 100}}},
        {"BalTrocas",
         "Estoque - Trocas",
         kTotal,
         false,
         {{"nome", 100}, {"tipo", 100}, {"cor", 3}, {"fabricante", 100}}},
        {"BalCalculos",
         "Estoque - Cálculos",
         {{"fabricaDif", "Total"}},
         false,
         {{"nome", 100}, {"tipo", 100}, {"cor", 3}, {"fabricante", 100}, {"usuario", 60}}},
        {"BalTransferencias",
         "Lotes - Transferências",
         kTotal,
         false,
         {{"nome", 100}, {"tipo", 100}, {"cor", 3}, {"fabricante", 60}, {"destino", 100}}},
        {"BalPedidosPendentes",
         "Lotes - Mês Anterior",
         kTotal,
         false,
         {{"cliente", 100}, {"cidade", 100}, {"vendedor", 60}, {"baixado", 3}}},
        {"BalPedidosEnviados",
         "Lotes - Mês Corrente",
         kTotal,
         false,
         {{"cliente", 100}, {"cidade", 100}, {"vendedor", 60}, {"baixado", 3}}},
        {"BalMovimento",
         "Movimento - Caixa e Banco",
         kValor,
         false,
         {{"descricao", 100}, {"movimento", 60}, {"usuario", 60}}},
        {"BalContasPagar",
         "Contas à Pagar",
         kValor,
         false,
         {{"documento", 60},
          {"historico", 100},
          {"fornecedor", 100},
          {"usuario", 60},
          {"particular", 3},
          {"cc", 100},
          {"cc2", 100}}},
        {"BalContasReceber",
         "Contas à Receber",
         kValor,
         false,
         {{"cliente", 100},
          {"historico", 100},
          {"tipo", 8},
          {"documento", 60},
          {"usuario", 60},
          {"cc", 100}}},
        {"BalPagarFornecedor", "Contas à Pagar - Fornecedor", kValor, false, {{"fornecedor", 100}}},
        {"BalFaturamento",
         "Faturamento",
         kTotal,
         true,
         {{"tipoPg", 1}, {"nome", 100}, {"tipo", 100}, {"cor", 3}, {"fabricante", 100}, {"produto40", 4}}},
        {"BalDespesasGeral",
         "Saldos - Despesas",
         kValor,
         false,
         {{"descricao", 100}, {"movimento", 60}, {"origem", 60}, {"usuario", 60}}},
        {"BalSaldoLiquido",
         "Saldos - Líquido",
         {{"totalLucro", "Total Lucro"}, {"totalVenda", "Total Venda"}},
         false,
         {{"nome", 100},
          {"tipo", 100},
          {"cor", 3},
          {"fabricante", 100},
          {"preco", 0, {}, "Preço"},
          {"lucroPercentual", 0, {}, "Lucro %"},
          {"totalLucro", 0, {}, "Total Lucro"},
          {"totalVenda", 0, {}, "Total Venda"}}},
        {"BalSaldoCredito",
         "Saldos - Crédito",
         kTotal,
         false,
         {{"nome", 100}, {"tipo", 100}, {"cor", 3}, {"fabricante", 100}}},
        {"BalVendas",
         "Estoque - Vendas",
         kTotal,
         false,
         {{"nome", 100}, {"tipo", 100}, {"cor", 3}, {"fabricante", 100}, {"vendedor", 30}}},
        {"BalAvarias",
         "Estoque - Mercadorias Avariadas",
         kTotal,
         false,
         {{"nome", 100},
          {"tipo", 100},
          {"cor", 3},
          {"fabricante", 100},
          {"devolucao", 10},
          {"usuario", 30},
          {"obs", 100}}},
        {"BalEstoqueTransferencias",
         "Estoque - Transferências",
         kTotal,
         false,
         {{"nome", 100}, {"tipo", 100}, {"cor", 3}, {"fabricante", 60}, {"destino", 100}}},
        {"BalInadimplencia",
         "Inadimplência",
         kValor,
         false,
         {{"cliente", 100}, {"documento", 60}, {"tipo", 8}}},
        {"BalPerdidos",
         "Saldos - Perdidos",
         kValor,
         false,
         {{"cliente", 100},
          {"documento", 60},
          {"tipo", 8},
          {"substituto", 3},
          {"historico", 100},
          {"cc", 100}}},
    };
    return table;
}

// Builds one field from the wire form first and then lets the column override it. column is null
// when the table has no entry for the member, which is accepted for every form but the text ones.
DetailField field(const protocol::DetailMember& m, const Column* column) {
    // Starts as an integer field of size 0 without pattern or title; the cases below change only
    // what differs.
    DetailField f{m.field, TFieldType::Integer, 0, {}, {}, m.member, DetailConversion::Integer};
    switch (m.form) {
    case WireForm::Integer:
        break;
    case WireForm::Text:
    case WireForm::StoreName:
        f.type = TFieldType::String;
        f.conversion = DetailConversion::Text;
        // Text is cut to the field's size, so a missing size must stop the build instead of giving
        // a column that holds nothing.
        if (!column || column->size <= 0) throw std::logic_error("detail text field without a size");
        f.size = column->size;
        break;
    case WireForm::Money:
    case WireForm::Percent:
        f.type = TFieldType::Float;
        f.conversion = DetailConversion::NumberText;
        // Money and percent share type and conversion and differ only in the pattern, which stays
        // empty for a percentage.
        f.display = m.form == WireForm::Money ? kMoney : std::string_view();
        break;
    case WireForm::Date:
        f.type = TFieldType::Date;
        f.conversion = DetailConversion::DateText;
        break;
    case WireForm::DateTime:
        f.type = TFieldType::DateTime;
        f.conversion = DetailConversion::DateTimeText;
        break;
    case WireForm::Time:
        // DetailConversion has no value for a time of day, so such a member cannot be loaded.
        throw std::logic_error("no detail column holds a time of day");
    }
    // Must follow the switch, or the money default would win: "total" of BalEntradas gets kMoney
    // there and ends with "###,###.00 " from its column.
    if (column && !column->display.empty()) f.display = column->display;
    if (column) f.title = column->title;
    return f;
}

// Joins both lists index by index; any exception leaves the static in detailKinds() uninitialised,
// so the next call tries again and fails the same way.
std::vector<DetailKind> makeKinds() {
    const auto wire = protocol::detailKinds();
    const auto& displays = kindDisplays();
    // Checked before the loop because displays[k] is read for each index of the wire list.
    if (displays.size() != wire.size()) throw std::logic_error("detail displays do not match the kinds");
    std::vector<DetailKind> kinds;
    kinds.reserve(wire.size());
    for (std::size_t k = 0; k < wire.size(); ++k) {
        const KindDisplay& d = displays[k];
        // Equal sizes do not prove equal order; two swapped rows would otherwise give a kind
        // another one's title and sums.
        if (d.kind != wire[k].name) throw std::logic_error("detail displays out of the kinds' order");
        DetailKind kind{wire[k].name, wire[k].route, d.title, d.sums, d.loadWhenEmpty, {}};
        std::size_t used = 0;
        for (const protocol::DetailMember& m : wire[k].members) {
            const Column* column = nullptr;
            // The loop has no early exit, so the last of two columns with the same member wins;
            // the count after the loop then rejects the duplicate.
            for (const Column& c : d.columns)
                if (c.member == m.member) column = &c;
            used += column != nullptr;
            kind.fields.push_back(field(m, column));
        }
        // Each column must have met its member. BalAjustes has five columns: one misspelt name
        // leaves used at 4 and the build throws, where the entry would otherwise be ignored
        // silently.
        if (used != d.columns.size()) throw std::logic_error("detail display for an unknown member");
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

} // namespace

// The list is never changed after it is built, so references and pointers into it, such as those
// from findDetailKind, hold until the program ends.
const std::vector<DetailKind>& detailKinds() {
    static const std::vector<DetailKind> kinds = makeKinds();
    return kinds;
}

const DetailKind* findDetailKind(std::string_view name) {
    // The lookup runs on the protocol's list, and the distance from its first element is the index
    // here. This needs the returned pointer to lie in that same array and relies on the order
    // check in makeKinds.
    const protocol::DetailKind* wire = protocol::detailKindByRoute(name);
    return wire ? &detailKinds()[std::size_t(wire - protocol::detailKinds().data())] : nullptr;
}

// Keeps the order of kind.fields, so an index from detailSumField is also the position in these
// definitions. Name, pattern and title are copied into strings of their own.
std::vector<TFieldDef> detailFieldDefs(const DetailKind& kind) {
    std::vector<TFieldDef> defs;
    defs.reserve(kind.fields.size());
    for (const DetailField& f : kind.fields)
        defs.emplace_back(std::string(f.name), f.type, f.size, std::string(f.display), std::string(f.title));
    return defs;
}

// Returns the first field of that member that is converted as number text, that is a money or
// percent form. An integer or text member does not qualify and ends in the exception.
int detailSumField(const DetailKind& kind, std::string_view member) {
    for (std::size_t i = 0; i < kind.fields.size(); ++i)
        if (kind.fields[i].member == member && kind.fields[i].conversion == DetailConversion::NumberText)
            return static_cast<int>(i);
    throw std::logic_error("soma sem campo numérico: " + std::string(member));
}

std::string formatTotalLine(const DetailKind& kind, std::span<const double> sums) {
    std::string line;
    for (std::size_t i = 0; i < kind.sums.size(); ++i) {
        if (i > 0) line += " | ";
        line += kind.sums[i].label;
        line += ": ";
        // Values pair with labels by position. With two labels and one value the second shows 0.0;
        // surplus values are ignored, and a kind without sums gives an empty line.
        line += formatPattern(kTotalPattern, i < sums.size() ? sums[i] : 0.0);
    }
    return line;
}

// Integers and decimals share one menu. A time field has none, and columnMenuTexts answers
// DetailMenu::None with nullptr.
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
    case TFieldType::Time:
        return DetailMenu::None;
    }
    return DetailMenu::None;
}

} // namespace sorvane
