/*
 * Builds the SQL of each detail kind and writes its rows as JSON. The functions in where return
 * the FROM and WHERE part of a query, and makeQueries puts columns and ordering around it.
 * makeKinds pairs these queries by position with the wire contract's kinds, once, on first use.
 * writeRows then binds store and period and converts column after column in the form the contract
 * gives for the member at that position. Column order and kind order are therefore part of the
 * contract.
 */
#include "service/Kinds.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/json/Json.h"
#include "protocol/Stores.h"
#include "service/Database.h"
#include "service/DemoData.h"

namespace sorvane::service {

using protocol::kStoreCount;
using protocol::kStores;
using protocol::WireForm;

namespace where {

namespace {
// These are inner joins, so an item without its product, maker or user appears in neither rows nor
// sums.
const char* const kItemJoins = " FROM itens i JOIN produtos p ON p.codigo=i.codigo JOIN fabricantes f ON "
                               "f.id=p.fabricante JOIN usuarios u ON u.id=i.usuario";
} // namespace

// Ends inside the WHERE clause, so callers can append further " AND ..." conditions, as the lot
// filters do. Both ends of the period are included.
std::string items(int type) {
    return std::string(kItemJoins) + " WHERE i.tipo=" + std::to_string(type) +
           " AND i.loja=?1 AND i.data BETWEEN ?2 AND ?3";
}

// A title is open on a day when it was issued by then and neither paid nor written off by
// then. Every title closes within 400 days of its issue, which bounds the scan.
std::string open(char nature) {
    // Uses only ?1 and ?3; the first day of the period plays no part. With last day 1000, issue
    // days 600 to 1000 are scanned, a payment on day 1000 closes the title and one on day 1001
    // leaves it open.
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

// The one filter that uses ?4. For a period starting on 10 March, ?4 is 1 February, so it takes
// orders dated 1 February to 9 March and sent on 10 March or later.
std::string ordersPending() {
    return std::string(kOrderJoins) + " WHERE o.loja=?1 AND o.data>=?4 AND o.data<?2 AND o.envio>=?2";
}

// Shares its base with lotsPending and splits it at ?3: a lot received on the last day itself
// counts as delivered.
std::string lotsDelivered() {
    return items(kLote) + " AND i.recebido<=?3";
}
std::string lotsPending() {
    return items(kLote) + " AND i.recebido>?3";
}

// Narrows open('R'), so the issue window and the tests for payment and loss apply here too. The
// upper bound is exclusive, because a title due on the last day is not yet overdue: for days 100
// to 130, due days 100 to 129 count.
std::string delinquent() {
    return open('R') +
           " AND t.tipo IN ('CHEQUE','DUPLIC','PROMISS') AND t.vencimento>=?2 AND t.vencimento<?3";
}

// Cannot build on open(), which leaves out the very titles that were written off by the last day.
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

// Any day in March gives 1 February, whatever the day of the month.
Day Period::monthBeforeFirst() const {
    return firstDayOf(YearMonth::fromIndex(yearMonthOf(first).index() - 1));
}

namespace {

// Title queries name the user by a subquery, so that their filters need no join.
const std::string kTitleUser = "(SELECT nome FROM usuarios WHERE id=t.usuario)";
// Five columns in a fixed order; a kind whose query uses them must have its five matching members
// in that order at the same place.
const char* const kProduct = "i.codigo, p.nome, p.tipo, p.cor, f.nome";

// The query of each kind, by kind name; its columns are the kind's members in order.
std::vector<std::pair<std::string_view, std::string>> makeQueries() {
    // Sorting by id within a day keeps the order of rows stable between calls. The source passed
    // in must define the alias i.
    auto items = [](const std::string& cols, const std::string& from) {
        return "SELECT " + cols + from + " ORDER BY i.data, i.id";
    };
    const std::string product = kProduct;
    const std::string goods = "i.id, i.data, i.pedido, " + product + ", i.preco, i.quantidade, i.total";
    // A null envio fails the comparison and falls to the ELSE branch, giving NÃO.
    const std::string orders = "SELECT o.id, o.data, o.pedido, c.nome, o.total, c.cidade, u.nome, "
                               "CASE WHEN o.envio<=?3 THEN 'SIM' ELSE 'NÃO' END";
    // Entries must stand in the order of protocol::detailKinds(), and columns in the order of each
    // kind's members, with amounts in cents. The margin in BalSaldoLiquido multiplies by 100.0 to
    // leave integer arithmetic: cost 6000 and price 10000 give 40.0. BalPerdidos negates the
    // amount, so a loss of 5000 cents is written as "-50,00".
    return {
        {"BalEntradas",
         "SELECT f.id, f.nome, SUM(i.total)" + where::items(kEntrada) + " GROUP BY f.id ORDER BY f.nome"},
        {"BalAjustes",
         items(
             "i.id, i.codigo, i.data, p.nome, p.tipo, p.cor, f.nome, i.preco, i.quantidade, i.total, u.nome",
             where::items(kAjuste))},
        {"BalDevolucoes", items("i.id, i.data, i.pedido, " + product +
                                    ", i.quantidade, i.preco, i.total, i.devolucao, u.nome, i.obs",
                                where::items(kDevolucao))},
        {"BalTrocas", items(goods, where::items(kTroca))},
        {"BalCalculos", items("i.id, i.data, " + product +
                                  ", i.aux1, i.aux2, i.aux2-i.aux1, i.aux3, i.aux4, i.aux4-i.aux3, u.nome",
                              where::items(kCalculo))},
        {"BalTransferencias", items(goods + ", i.destino", where::lotsDelivered())},
        {"BalPedidosPendentes", orders + where::ordersPending() + " ORDER BY o.data, o.id"},
        {"BalPedidosEnviados", orders + where::ordersOfPeriod() + " ORDER BY o.data, o.id"},
        {"BalMovimento", "SELECT m.id, m.data, m.descricao, m.valor, m.conta, u.nome" + where::cash() +
                             " ORDER BY m.data, m.id"},
        {"BalContasPagar",
         "SELECT t.id, t.emissao, t.documento, t.vencimento, t.historico, t.valor, t.parceiro, " +
             kTitleUser + ", t.particular, t.cc, t.cc2" + where::open('P') + " ORDER BY t.vencimento, t.id"},
        {"BalContasReceber",
         "SELECT t.id, t.emissao, t.vencimento, t.pedido, t.parceiro, t.historico, t.tipo, "
         "t.valor, t.documento, " +
             kTitleUser + ", t.cc" + where::open('R') + " ORDER BY t.vencimento, t.id"},
        {"BalPagarFornecedor", "SELECT t.parceiro_id, t.parceiro, SUM(t.valor)" + where::open('P') +
                                   " AND t.tipo='FORNEC' GROUP BY t.parceiro_id ORDER BY t.parceiro"},
        {"BalFaturamento", items("i.id, i.data, i.pedido, i.tipo_pg, " + product +
                                     ", p.produto40, i.preco, i.quantidade, i.total",
                                 where::items(kVenda) + " AND i.categoria<>'40'")},
        {"BalDespesasGeral",
         "SELECT d.id, d.data, d.datahora, d.valor, d.descricao, d.movimento, d.origem, u.nome" +
             where::expenses() + " ORDER BY d.datahora, d.id"},
        {"BalSaldoLiquido",
         items("i.id, i.data, " + product +
                   ", i.custo, i.preco, i.preco-i.custo, (i.preco-i.custo)*100.0/i.preco, i.quantidade, "
                   "(i.preco-i.custo)*i.quantidade, i.total",
               where::items(kVenda))},
        {"BalSaldoCredito",
         items("i.id, i.data, " + product + ", i.preco, i.quantidade, i.total", where::items(kCredito))},
        {"BalVendas", items(goods + ", u.nome", where::items(kVenda))},
        {"BalAvarias", items("i.id, i.data, i.lote, i.pedido, " + product +
                                 ", i.devolucao, i.preco, i.quantidade, i.total, u.nome, i.obs",
                             where::items(kAvaria))},
        {"BalEstoqueTransferencias", items(goods + ", i.destino", where::items(kTransferencia))},
        {"BalInadimplencia",
         "SELECT t.id, t.emissao, t.vencimento, t.parceiro_id, t.parceiro, t.documento, t.tipo, t.valor" +
             where::delinquent() + " ORDER BY t.vencimento, t.id"},
        {"BalPerdidos",
         "SELECT t.id, t.emissao, t.vencimento, t.parceiro_id, t.parceiro, t.documento, t.tipo, "
         "t.substituto, t.historico, t.cc, -t.valor" +
             where::lost() + " ORDER BY t.perda, t.id"},
    };
}

// Names and members are views into the contract's own data, which must outlive the kinds; only the
// query text is owned.
std::vector<Kind> makeKinds() {
    const auto queries = makeQueries();
    const auto wire = protocol::detailKinds();
    if (queries.size() != wire.size()) throw std::logic_error("detail queries do not match the kinds");
    std::vector<Kind> kinds;
    kinds.reserve(wire.size());
    for (std::size_t i = 0; i < wire.size(); ++i) {
        // A shifted entry would run one kind's query under another's members, and kindByRoute
        // relies on equal positions in both tables.
        if (queries[i].first != wire[i].name)
            throw std::logic_error("detail queries out of the kinds' order");
        kinds.push_back(Kind{wire[i].name, wire[i].route, wire[i].members, queries[i].second});
    }
    return kinds;
}

} // namespace

// Initialisation of a local static is thread-safe, and if makeKinds throws, the next call tries
// again.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = makeKinds();
    return all;
}

// The pointer's distance from the start of the contract's table is the index into kinds(), so the
// lookup must return an element of that same table.
const Kind* kindByRoute(std::string_view route) {
    const protocol::DetailKind* wire = protocol::detailKindByRoute(route);
    return wire ? &kinds()[std::size_t(wire - protocol::detailKinds().data())] : nullptr;
}

std::string formatCents(long long cents) {
    const bool negative = cents < 0;
    // Negating as unsigned also handles the lowest long long, whose magnitude does not fit the
    // signed type. For -5 this gives a = 5 and the text "-0,05"; the longest result has 21
    // characters and fits the buffer.
    const unsigned long long a = negative ? 0ull - (unsigned long long)cents : (unsigned long long)cents;
    char buf[32];
    char* p = buf;
    if (negative) *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, a / 100).ptr;
    *p++ = ',';
    *p++ = char('0' + a % 100 / 10);
    *p++ = char('0' + a % 10);
    return std::string(buf, p);
}

std::string formatReal(double value) {
    // NaN and infinity come out as "0,00". Other values are rounded to the nearest hundredth,
    // halves away from zero: 33.333 becomes 3333 and then "33,33".
    if (!std::isfinite(value)) value = 0;
    return formatCents(std::llround(value * 100.0));
}

// A query without rows gives an empty array and 0. The count is known only after the array has
// been written.
std::size_t writeRows(Connection& db, const Kind& kind, int store, Period period, json::Writer& out) {
    auto& st = db.prepared(kind.query);
    st.bind(1, std::int64_t(store)).bind(2, std::int64_t(period.first)).bind(3, std::int64_t(period.last));
    // Binds ?4 just for queries that declare it, such as the pending orders.
    if (st.parameterCount() >= 4) st.bind(4, std::int64_t(period.monthBeforeFirst()));
    std::size_t n = 0;
    out.beginArray();
    while (st.step()) {
        out.beginObject();
        for (std::size_t c = 0; c < kind.members.size(); ++c) {
            // The same index serves member and column, so the query must select at least as many
            // columns as the kind has members.
            const protocol::DetailMember& m = kind.members[c];
            const int col = int(c);
            out.key(m.member);
            switch (m.form) {
            case WireForm::Integer:
                out.value(std::int64_t(st.integer(col)));
                break;
            case WireForm::Text:
                out.value(st.text(col));
                break;
            case WireForm::Money:
                // Amounts are integer cents up to this point, so sums made in SQL carry no
                // rounding error.
                out.value(formatCents(st.integer(col)));
                break;
            case WireForm::Percent:
                out.value(formatReal(st.real(col)));
                break;
            case WireForm::Date:
                out.value(formatDate(Day(st.integer(col))));
                break;
            case WireForm::Time:
                out.value(formatTime(int(st.integer(col))));
                break;
            case WireForm::DateTime:
                out.value(formatDateTime(st.integer(col)));
                break;
            case WireForm::StoreName: {
                const auto s = st.integer(col);
                // A position outside the store table gives an empty string rather than an
                // out-of-range read.
                out.value(s >= 0 && s < kStoreCount ? kStores[std::size_t(s)].rowName : std::string_view());
                break;
            }
            }
        }
        out.endObject();
        ++n;
    }
    // The statement is held by reference and lives on after this call, so its run is ended here.
    st.reset();
    out.endArray();
    return n;
}

} // namespace sorvane::service
