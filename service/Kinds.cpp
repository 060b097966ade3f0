#include "service/Kinds.h"

#include <cmath>
#include <cstdio>

#include "platform/json/Json.h"
#include "service/Database.h"
#include "service/DemoData.h"
#include "service/Stores.h"

namespace sorvane::service {

namespace where {

namespace {
const char* const kItemJoins = " FROM itens i JOIN produtos p ON p.codigo=i.codigo JOIN fabricantes f ON "
                               "f.id=p.fabricante JOIN usuarios u ON u.id=i.usuario";
} // namespace

std::string items(int type) {
    return std::string(kItemJoins) + " WHERE i.tipo=" + std::to_string(type) +
           " AND i.loja=?1 AND i.data BETWEEN ?2 AND ?3";
}

// A title is open on a day when it was issued by then and neither paid nor written off by
// then. Every title closes within 400 days of its issue, which bounds the scan.
std::string open(char nature) {
    return std::string(" FROM titulos t WHERE t.loja=?1 AND t.natureza='") + nature +
           "' AND t.emissao BETWEEN ?3-400 AND ?3 AND (t.pagamento IS NULL OR t.pagamento>?3)"
           " AND (t.perda IS NULL OR t.perda>?3)";
}

namespace {
const char* const kOrderJoins =
    " FROM pedidos o JOIN clientes c ON c.codigo=o.cliente JOIN usuarios u ON u.id=o.vendedor";
}

std::string ordersOfPeriod() {
    return std::string(kOrderJoins) + " WHERE o.loja=?1 AND o.data BETWEEN ?2 AND ?3";
}

std::string ordersPending() {
    return std::string(kOrderJoins) + " WHERE o.loja=?1 AND o.data>=?4 AND o.data<?2 AND o.envio>=?2";
}

std::string lotsDelivered() {
    return items(kLote) + " AND i.recebido<=?3";
}
std::string lotsPending() {
    return items(kLote) + " AND i.recebido>?3";
}

std::string delinquent() {
    return open('R') +
           " AND t.tipo IN ('CHEQUE','DUPLIC','PROMISS') AND t.vencimento>=?2 AND t.vencimento<?3";
}

std::string lost() {
    return " FROM titulos t WHERE t.loja=?1 AND t.natureza='R'"
           " AND t.perda BETWEEN ?2 AND ?3";
}

std::string cash() {
    return " FROM movimento m JOIN usuarios u ON u.id=m.usuario WHERE m.loja=?1 AND m.data BETWEEN ?2 AND ?3";
}

std::string expenses() {
    return " FROM despesas d JOIN usuarios u ON u.id=d.usuario WHERE d.loja=?1 AND d.data BETWEEN ?2 AND ?3";
}

} // namespace where

Day Period::monthBeforeFirst() const {
    return firstDayOf(YearMonth::fromIndex(yearMonthOf(first).index() - 1));
}

namespace {

using F = Format;
// Title queries name the user by a subquery, so that their filters need no join.
const std::string kTitleUser = "(SELECT nome FROM usuarios WHERE id=t.usuario)";
const char* const kProduct = "i.codigo, p.nome, p.tipo, p.cor, f.nome";

std::vector<Kind> makeKinds() {
    auto itemKind = [](std::string_view name, std::string_view route, std::vector<Member> members,
                       const std::string& cols, const std::string& from) {
        return Kind{name, route, std::move(members), "SELECT " + cols + from + " ORDER BY i.data, i.id"};
    };
    const std::string product = kProduct;
    std::vector<Kind> k;
    k.push_back(Kind{"BalEntradas",
                     "balentradas",
                     {{"id", F::Integer}, {"fabricante", F::Text}, {"total", F::Money}},
                     "SELECT f.id, f.nome, SUM(i.total)" + where::items(kEntrada) +
                         " GROUP BY f.id ORDER BY f.nome"});
    k.push_back(itemKind(
        "BalAjustes", "balajustes",
        {{"id", F::Integer},
         {"codigo", F::Integer},
         {"data", F::Date},
         {"nome", F::Text},
         {"tipo", F::Text},
         {"cor", F::Text},
         {"fabricante", F::Text},
         {"preco", F::Money},
         {"quantidade", F::Integer},
         {"total", F::Money},
         {"usuario", F::Text}},
        "i.id, i.codigo, i.data, p.nome, p.tipo, p.cor, f.nome, i.preco, i.quantidade, i.total, u.nome",
        where::items(kAjuste)));
    k.push_back(itemKind("BalDevolucoes", "baldevolucoes",
                         {{"id", F::Integer},
                          {"data", F::Date},
                          {"pedido", F::Integer},
                          {"codigo", F::Integer},
                          {"nome", F::Text},
                          {"tipo", F::Text},
                          {"cor", F::Text},
                          {"fabricante", F::Text},
                          {"quantidade", F::Integer},
                          {"preco", F::Money},
                          {"total", F::Money},
                          {"devolucao", F::Text},
                          {"usuario", F::Text},
                          {"obs", F::Text}},
                         "i.id, i.data, i.pedido, " + product +
                             ", i.quantidade, i.preco, i.total, i.devolucao, u.nome, i.obs",
                         where::items(kDevolucao)));
    const std::vector<Member> goods = {
        {"id", F::Integer},  {"data", F::Date},          {"pedido", F::Integer}, {"codigo", F::Integer},
        {"nome", F::Text},   {"tipo", F::Text},          {"cor", F::Text},       {"fabricante", F::Text},
        {"preco", F::Money}, {"quantidade", F::Integer}, {"total", F::Money}};
    const std::string goodsCols = "i.id, i.data, i.pedido, " + product + ", i.preco, i.quantidade, i.total";
    k.push_back(itemKind("BalTrocas", "baltrocas", goods, goodsCols, where::items(kTroca)));
    k.push_back(itemKind("BalCalculos", "balcalculos",
                         {{"id", F::Integer},
                          {"data", F::Date},
                          {"codigo", F::Integer},
                          {"nome", F::Text},
                          {"tipo", F::Text},
                          {"cor", F::Text},
                          {"fabricante", F::Text},
                          {"fabricaAntes", F::Money},
                          {"fabricaDepois", F::Money},
                          {"fabricaDif", F::Money},
                          {"precoAntes", F::Money},
                          {"precoDepois", F::Money},
                          {"precoDif", F::Money},
                          {"usuario", F::Text}},
                         "i.id, i.data, " + product +
                             ", i.aux1, i.aux2, i.aux2-i.aux1, i.aux3, i.aux4, i.aux4-i.aux3, u.nome",
                         where::items(kCalculo)));
    auto withDestination = goods;
    withDestination.push_back({"destino", F::StoreName});
    k.push_back(itemKind("BalTransferencias", "baltransferencias", withDestination, goodsCols + ", i.destino",
                         where::lotsDelivered()));
    const std::vector<Member> orders = {{"id", F::Integer},    {"data", F::Date},   {"pedido", F::Integer},
                                        {"cliente", F::Text},  {"total", F::Money}, {"cidade", F::Text},
                                        {"vendedor", F::Text}, {"baixado", F::Text}};
    const std::string orderCols = "SELECT o.id, o.data, o.pedido, c.nome, o.total, c.cidade, u.nome, "
                                  "CASE WHEN o.envio<=?3 THEN 'SIM' ELSE 'NÃO' END";
    k.push_back(Kind{"BalPedidosPendentes", "balpedidospendentes", orders,
                     orderCols + where::ordersPending() + " ORDER BY o.data, o.id"});
    k.push_back(Kind{"BalPedidosEnviados", "balpedidosenviados", orders,
                     orderCols + where::ordersOfPeriod() + " ORDER BY o.data, o.id"});
    k.push_back(Kind{"BalMovimento",
                     "balmovimento",
                     {{"id", F::Integer},
                      {"data", F::Date},
                      {"descricao", F::Text},
                      {"valor", F::Money},
                      {"movimento", F::Text},
                      {"usuario", F::Text}},
                     "SELECT m.id, m.data, m.descricao, m.valor, m.conta, u.nome" + where::cash() +
                         " ORDER BY m.data, m.id"});
    k.push_back(Kind{"BalContasPagar",
                     "balcontaspagar",
                     {{"id", F::Integer},
                      {"emissao", F::Date},
                      {"documento", F::Text},
                      {"vencimento", F::Date},
                      {"historico", F::Text},
                      {"valor", F::Money},
                      {"fornecedor", F::Text},
                      {"usuario", F::Text},
                      {"particular", F::Text},
                      {"cc", F::Text},
                      {"cc2", F::Text}},
                     "SELECT t.id, t.emissao, t.documento, t.vencimento, t.historico, t.valor, t.parceiro, " +
                         kTitleUser +
                         ", "
                         "t.particular, t.cc, t.cc2" +
                         where::open('P') + " ORDER BY t.vencimento, t.id"});
    k.push_back(
        Kind{"BalContasReceber",
             "balcontasreceber",
             {{"id", F::Integer},
              {"emissao", F::Date},
              {"vencimento", F::Date},
              {"pedido", F::Integer},
              {"cliente", F::Text},
              {"historico", F::Text},
              {"tipo", F::Text},
              {"valor", F::Money},
              {"documento", F::Text},
              {"usuario", F::Text},
              {"cc", F::Text}},
             "SELECT t.id, t.emissao, t.vencimento, t.pedido, t.parceiro, t.historico, t.tipo, t.valor, "
             "t.documento, " +
                 kTitleUser + ", t.cc" + where::open('R') + " ORDER BY t.vencimento, t.id"});
    k.push_back(Kind{"BalPagarFornecedor",
                     "balpagarfornecedor",
                     {{"id", F::Integer}, {"fornecedor", F::Text}, {"valor", F::Money}},
                     "SELECT t.parceiro_id, t.parceiro, SUM(t.valor)" + where::open('P') +
                         " AND t.tipo='FORNEC' GROUP BY t.parceiro_id ORDER BY t.parceiro"});
    k.push_back(itemKind("BalFaturamento", "balfaturamento",
                         {{"id", F::Integer},
                          {"data", F::Date},
                          {"pedido", F::Integer},
                          {"tipoPg", F::Text},
                          {"codigo", F::Integer},
                          {"nome", F::Text},
                          {"tipo", F::Text},
                          {"cor", F::Text},
                          {"fabricante", F::Text},
                          {"produto40", F::Text},
                          {"valor", F::Money},
                          {"quantidade", F::Integer},
                          {"total", F::Money}},
                         "i.id, i.data, i.pedido, i.tipo_pg, " + product +
                             ", p.produto40, i.preco, i.quantidade, i.total",
                         where::items(kVenda) + " AND i.categoria<>'40'"));
    k.push_back(Kind{"BalDespesasGeral",
                     "baldespesasgeral",
                     {{"id", F::Integer},
                      {"data", F::Date},
                      {"dataHora", F::DateTime},
                      {"valor", F::Money},
                      {"descricao", F::Text},
                      {"movimento", F::Text},
                      {"origem", F::Text},
                      {"usuario", F::Text}},
                     "SELECT d.id, d.data, d.datahora, d.valor, d.descricao, d.movimento, d.origem, u.nome" +
                         where::expenses() + " ORDER BY d.datahora, d.id"});
    k.push_back(
        itemKind("BalSaldoLiquido", "balsaldoliquido",
                 {{"id", F::Integer},
                  {"data", F::Date},
                  {"codigo", F::Integer},
                  {"nome", F::Text},
                  {"tipo", F::Text},
                  {"cor", F::Text},
                  {"fabricante", F::Text},
                  {"custo", F::Money},
                  {"preco", F::Money},
                  {"lucro", F::Money},
                  {"lucroPercentual", F::Percent},
                  {"quantidade", F::Integer},
                  {"totalLucro", F::Money},
                  {"totalVenda", F::Money}},
                 "i.id, i.data, " + product +
                     ", i.custo, i.preco, i.preco-i.custo, (i.preco-i.custo)*100.0/i.preco, i.quantidade, "
                     "(i.preco-i.custo)*i.quantidade, i.total",
                 where::items(kVenda)));
    k.push_back(itemKind("BalSaldoCredito", "balsaldocredito",
                         {{"id", F::Integer},
                          {"data", F::Date},
                          {"codigo", F::Integer},
                          {"nome", F::Text},
                          {"tipo", F::Text},
                          {"cor", F::Text},
                          {"fabricante", F::Text},
                          {"valor", F::Money},
                          {"quantidade", F::Integer},
                          {"total", F::Money}},
                         "i.id, i.data, " + product + ", i.preco, i.quantidade, i.total",
                         where::items(kCredito)));
    auto sales = goods;
    sales.push_back({"vendedor", F::Text});
    k.push_back(itemKind("BalVendas", "balvendas", sales, goodsCols + ", u.nome", where::items(kVenda)));
    k.push_back(itemKind("BalAvarias", "balavarias",
                         {{"id", F::Integer},
                          {"data", F::Date},
                          {"lote", F::Integer},
                          {"pedido", F::Integer},
                          {"codigo", F::Integer},
                          {"nome", F::Text},
                          {"tipo", F::Text},
                          {"cor", F::Text},
                          {"fabricante", F::Text},
                          {"devolucao", F::Text},
                          {"valor", F::Money},
                          {"quantidade", F::Integer},
                          {"total", F::Money},
                          {"usuario", F::Text},
                          {"obs", F::Text}},
                         "i.id, i.data, i.lote, i.pedido, " + product +
                             ", i.devolucao, i.preco, i.quantidade, i.total, u.nome, i.obs",
                         where::items(kAvaria)));
    k.push_back(itemKind("BalEstoqueTransferencias", "balestoquetransferencias", withDestination,
                         goodsCols + ", i.destino", where::items(kTransferencia)));
    k.push_back(
        Kind{"BalInadimplencia",
             "balinadimplencia",
             {{"id", F::Integer},
              {"emissao", F::Date},
              {"vencimento", F::Date},
              {"codigo", F::Integer},
              {"cliente", F::Text},
              {"documento", F::Text},
              {"tipo", F::Text},
              {"valor", F::Money}},
             "SELECT t.id, t.emissao, t.vencimento, t.parceiro_id, t.parceiro, t.documento, t.tipo, t.valor" +
                 where::delinquent() + " ORDER BY t.vencimento, t.id"});
    k.push_back(Kind{"BalPerdidos",
                     "balperdidos",
                     {{"id", F::Integer},
                      {"emissao", F::Date},
                      {"vencimento", F::Date},
                      {"codigo", F::Integer},
                      {"cliente", F::Text},
                      {"documento", F::Text},
                      {"tipo", F::Text},
                      {"substituto", F::Text},
                      {"historico", F::Text},
                      {"cc", F::Text},
                      {"valor", F::Money}},
                     "SELECT t.id, t.emissao, t.vencimento, t.parceiro_id, t.parceiro, t.documento, t.tipo, "
                     "t.substituto, t.historico, t.cc, -t.valor" +
                         where::lost() + " ORDER BY t.perda, t.id"});
    return k;
}

} // namespace

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = makeKinds();
    return all;
}

const Kind* kindByRoute(std::string_view route) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const Kind& k : kinds()) {
        if (k.route.size() != route.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < route.size() && same; ++i)
            same = lower(route[i]) == k.route[i];
        if (same) return &k;
    }
    return nullptr;
}

std::string formatCents(long long cents) {
    const bool negative = cents < 0;
    const unsigned long long a = negative ? 0ull - (unsigned long long)cents : (unsigned long long)cents;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%llu,%02llu", negative ? "-" : "", a / 100, a % 100);
    return buf;
}

std::string formatReal(double value) {
    if (!std::isfinite(value)) value = 0;
    return formatCents(std::llround(value * 100.0));
}

std::size_t writeRows(Connection& db, const Kind& kind, int store, Period period, json::Writer& out) {
    auto& st = db.prepared(kind.query);
    st.bind(1, std::int64_t(store)).bind(2, std::int64_t(period.first)).bind(3, std::int64_t(period.last));
    if (st.parameterCount() >= 4) st.bind(4, std::int64_t(period.monthBeforeFirst()));
    std::size_t n = 0;
    out.beginArray();
    while (st.step()) {
        out.beginObject();
        for (std::size_t c = 0; c < kind.members.size(); ++c) {
            const Member& m = kind.members[c];
            const int col = int(c);
            out.key(m.name);
            switch (m.format) {
            case Format::Integer:
                out.value(std::int64_t(st.integer(col)));
                break;
            case Format::Text:
                out.value(st.text(col));
                break;
            case Format::Money:
                out.value(formatCents(st.integer(col)));
                break;
            case Format::Percent:
                out.value(formatReal(st.real(col)));
                break;
            case Format::Date:
                out.value(formatDate(Day(st.integer(col))));
                break;
            case Format::DateTime:
                out.value(formatDateTime(st.integer(col)));
                break;
            case Format::StoreName: {
                const auto s = st.integer(col);
                out.value(s >= 0 && s < kStoreCount ? kStores[std::size_t(s)].name : std::string_view());
                break;
            }
            }
        }
        out.endObject();
        ++n;
    }
    st.reset();
    out.endArray();
    return n;
}

} // namespace sorvane::service
