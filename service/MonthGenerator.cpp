/*
 * Fills the demo database with made-up but repeatable figures for one store and one month: goods
 * movements, orders, receivable and payable titles, cash movements, expenses and daily account
 * values. generateMonth() builds a MonthGenerator and calls run(), which goes through the tables
 * one after another and writes rows through the same connection. Random draws come from generators
 * seeded by store, period and a stream number, so the same arguments and reference data give the
 * same rows. The sections share the order number counter, so their sequence affects the numbers
 * handed out. Amounts are integers in hundredths of the currency unit.
 */
#include "service/MonthGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Stores.h"
#include "service/Database.h"
#include "service/DemoData.h"
#include "service/DemoRandom.h"
#include "service/DemoReference.h"

namespace sorvane::service::demo {

namespace {

using protocol::kStoreCount;
using protocol::kStores;

// Everything of one store and one month.
class MonthGenerator {
public:
    // The two bases give each store and month its own block of numbers, with eight store slots per
    // month. For month index 24300 and store 2 the slot is 300 * 8 + 2 = 2402, so row ids start
    // after 240200000 and order numbers lie from 2402000 to 2402999. Store numbers must stay below
    // 8 and each table below 100000 rows a month, or blocks overlap.
    MonthGenerator(Connection& db, int store, YearMonth ym)
        : db_(db), store_(store), ym_(ym), first_(firstDayOf(ym)), days_(daysInMonth(ym)),
          size_(kStoreSize[std::size_t(store)]),
          idBase_((std::int64_t(ym.index() - 2000 * 12) * 8 + store) * 100000),
          pedidoBase_((std::int64_t(ym.index() - 2000 * 12) * 8 + store) * 1000) {}

    // items(), orders() and receivables() all take numbers from nextPedido(), so swapping them
    // changes the order numbers stored. Their random draws would stay the same, since each section
    // seeds its own generators.
    void run() {
        items();
        orders();
        receivables();
        payables();
        cash();
        expenses();
        accounts();
    }

private:
    // Gives each section an independent sequence for this store and month. Adding a draw to one
    // stream leaves the others unchanged, but a stream number used twice would repeat the same
    // draws. Numbers 1 to 15 are taken here; accounts() uses numbers above 100.
    Random rng(int stream) const {
        return Random(seedOf(std::uint64_t(store_ + 1), std::uint64_t(ym_.index()), std::uint64_t(stream)));
    }
    // Scales the monthly figure by the store's size, then varies it from about 20% below to 20%
    // above, in integer arithmetic. With 60 a month and size 0.5, n is 30 and the result lies
    // between 24 and 37. A tiny store still gets at least one row.
    int count(Random& r, int perMonth) const {
        const int n = int(std::lround(perMonth * size_));
        return std::max(1, int(r.between(n * 8 / 10, n * 12 / 10 + 1)));
    }
    // Both ends of between() can be drawn, hence days_ - 1 for the last day of the month.
    Day randomDay(Random& r) const { return first_ + int(r.between(0, days_ - 1)); }
    int user(Random& r) const { return int(r.between(1, std::int64_t(reference().usuarios.size()))); }
    // Draws from one store fewer than there are and steps over this one, so each of the others is
    // equally likely without a retry. For store 2, a draw of 1 stays 1 and a draw of 2 becomes 3.
    // It needs at least two stores.
    int otherStore(Random& r) const {
        int s = int(r.between(0, kStoreCount - 2));
        return s >= store_ ? s + 1 : s;
    }
    // Picks by rejection: it draws until a product passes the filters, so the number of draws
    // varies and a change to the product list or the odds shifts whatever the stream yields
    // afterwards. The loop ends only if some product can pass. With units false, products of
    // sublinha UNID are left out.
    const Product& product(Random& r, const char* linha = nullptr, bool units = true) const {
        const auto& ps = reference().products;
        for (;;) {
            const auto& p = ps[std::size_t(r.next() % ps.size())];
            if (linha && p.linha != linha) continue;
            if (!units && p.sublinha == "UNID") continue;
            // Parts and tyres sell far more often than bicycles and motorcycles.
            if (p.sublinha == "UNID" && p.linha == "MOTO" && !r.chance(0.15)) continue;
            if (p.sublinha == "UNID" && p.linha == "BIKE" && !r.chance(0.45)) continue;
            return p;
        }
    }

    // One row of itens before it is written. The defaults stand for "does not apply": destino -1
    // is no other store, and pedido, recebido and lote stay 0. What aux1 to aux4 hold depends on
    // tipo: kCalculo puts old and new prices there, kLote uses aux1 for a price difference.
    struct Item {
        int tipo = 0;
        Day data = 0;
        std::int64_t pedido = 0;
        // Not owned, and must be set before insert(), which reads the product's code through it.
        const Product* p = nullptr;
        std::int64_t quantidade = 1, preco = 0, total = 0, custo = 0;
        std::int64_t aux1 = 0, aux2 = 0, aux3 = 0, aux4 = 0;
        int destino = -1;
        Day recebido = 0;
        std::string categoria = "NO", tipoPg = "V";
        int usuario = 1;
        std::string devolucao, obs;
        std::int64_t lote = 0;
    };

    static Item makeItem(int tipo, Day data, std::int64_t pedido, const Product& p) {
        Item it;
        it.tipo = tipo;
        it.data = data;
        it.pedido = pedido;
        it.p = &p;
        return it;
    }

    // Values are bound by position and the SQL names no columns, so the 22 numbers must follow the
    // column order of itens. A new column means changing the placeholders and the bindings
    // together.
    void insert(const Item& it) {
        auto& st = db_.prepared(
            "INSERT INTO itens "
            "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22)");
        // The counter goes up before use, so the first id is idBase_ + 1. Other tables reuse the
        // same base with their own counters, so an id is unique within its table but not across
        // tables.
        st.bind(1, idBase_ + ++itemSeq_).bind(2, std::int64_t(it.tipo)).bind(3, std::int64_t(store_));
        st.bind(4, std::int64_t(it.data)).bind(5, it.pedido).bind(6, std::int64_t(it.p->codigo));
        st.bind(7, it.quantidade).bind(8, it.preco).bind(9, it.total).bind(10, it.custo);
        st.bind(11, it.aux1).bind(12, it.aux2).bind(13, it.aux3).bind(14, it.aux4);
        st.bind(15, std::int64_t(it.destino)).bind(16, std::int64_t(it.recebido));
        st.bind(17, it.categoria).bind(18, it.tipoPg).bind(19, std::int64_t(it.usuario));
        st.bind(20, it.devolucao).bind(21, it.obs).bind(22, it.lote);
        st.run();
    }

    // The counter wraps inside the month's block of 1000, so a number can't stray into the next
    // store's block. After 1000 calls numbers come round again: the 1000th call gives pedidoBase_
    // + 0 and the 1001st gives pedidoBase_ + 1, the same as the first.
    std::int64_t nextPedido() { return pedidoBase_ + ++pedidoSeq_ % 1000; }

    void items() {
        // Sales: about thirty items a day, few on Sundays.
        {
            Random r = rng(1);
            // Repeated entries act as weights: 7 of the 14 are "NO", so about half the picks give
            // it.
            const std::vector<std::string> cats = {"NO", "NO", "NO", "NO", "NO", "NO", "NO",
                                                   "50", "50", "60", "70", "70", "80", "90"};
            for (int d = 0; d < days_; ++d) {
                const Day day = first_ + d;
                // Weekday counts scale with the store and are cut to whole numbers: at size 0.7 a
                // draw of 18 gives 12 items and 40 gives 28. The Sunday count, 0 to 4, isn't
                // scaled.
                const int perDay = weekday(day) == 0 ? int(r.between(0, 4)) : int(r.between(18, 40) * size_);
                std::int64_t pedido = nextPedido();
                for (int k = 0; k < perDay; ++k) {
                    // Consecutive items share an order until this chance starts a new one, which
                    // makes orders of about three items. It can hit on the day's first item too,
                    // leaving the number taken before the loop without a sale.
                    if (r.chance(0.35)) pedido = nextPedido();
                    const Product& p = product(r);
                    Item it = makeItem(kVenda, day, pedido, p);
                    it.quantidade = p.sublinha == "UNID" ? 1 : r.between(1, 4);
                    // Multiplies before dividing, as the amounts are integers: a price of 1999 at
                    // 97% is 193903 / 100 = 1939, with the fraction dropped.
                    it.preco = p.preco * r.between(95, 105) / 100;
                    it.total = it.preco * it.quantidade;
                    it.custo = p.custo;
                    // A product flagged 40 000 is always sold as such, so the flag the billing
                    // detail shows means what "Total 40 000" counts. The draws of earlier demo
                    // databases are still made, so that a database upgraded in place (see
                    // upgradeDemoData) holds the same rows as a new one.
                    const bool flagged40 = p.produto40 == "SIM";
                    // The chance is drawn only for flagged products, and the pick is skipped when
                    // it hits. Both the condition and its order therefore decide what the rest of
                    // the stream yields.
                    it.categoria = (flagged40 && r.chance(0.5)) ? "40" : r.pick(cats);
                    if (flagged40) it.categoria = "40";
                    it.tipoPg = r.chance(0.6) ? "V" : "P";
                    it.usuario = user(r);
                    insert(it);
                }
            }
        }
        // Entries from the suppliers.
        {
            Random r = rng(2);
            for (int n = count(r, 170); n > 0; --n) {
                const Product& p = product(r);
                Item it = makeItem(kEntrada, randomDay(r), nextPedido(), p);
                it.quantidade = p.sublinha == "UNID" ? r.between(1, 6) : r.between(5, 40);
                // Goods coming in are valued at cost, not at the sales price.
                it.preco = p.custo;
                it.total = it.preco * it.quantidade;
                it.custo = p.custo;
                it.usuario = user(r);
                insert(it);
            }
        }
        // Inventory adjustments: mostly losses.
        {
            Random r = rng(3);
            for (int n = count(r, 15); n > 0; --n) {
                const Product& p = product(r, nullptr, false);
                Item it = makeItem(kAjuste, randomDay(r), 0, p);
                // The sign carries the direction, and the total below takes it over: losses of 1
                // to 5 pieces are negative, gains of 1 to 3 positive.
                it.quantidade = r.chance(0.65) ? -r.between(1, 5) : r.between(1, 3);
                it.preco = p.custo;
                it.total = it.preco * it.quantidade;
                it.custo = p.custo;
                it.usuario = user(r);
                insert(it);
            }
        }
        // Returns by customers.
        {
            Random r = rng(4);
            const std::vector<std::string> reasons = {"DEFEITO", "GARANTIA", "TAMANHO", "DESISTIU"};
            const std::vector<std::string> obs = {
                "PRODUTO COM DEFEITO DE FÁBRICA", "CLIENTE TROCOU DE MODELO",
                "DEVOLVIDO NA EMBALAGEM ORIGINAL", "ENVIADO PARA GARANTIA", ""};
            for (int n = count(r, 10); n > 0; --n) {
                const Product& p = product(r);
                Item it = makeItem(kDevolucao, randomDay(r), nextPedido(), p);
                // Returned goods are stored with a positive quantity and total, so the row's tipo
                // has to tell them from sales.
                it.quantidade = p.sublinha == "UNID" ? 1 : r.between(1, 2);
                it.preco = p.preco;
                it.total = it.preco * it.quantidade;
                it.custo = p.custo;
                it.devolucao = r.pick(reasons);
                it.obs = r.pick(obs);
                it.usuario = user(r);
                insert(it);
            }
        }
        // Exchanges: goods in (positive) and out (negative).
        {
            Random r = rng(5);
            for (int n = count(r, 8); n > 0; --n) {
                const Product& p = product(r, nullptr, false);
                Item it = makeItem(kTroca, randomDay(r), nextPedido(), p);
                it.quantidade = r.chance(0.5) ? r.between(1, 2) : -r.between(1, 2);
                it.preco = p.preco;
                it.total = it.preco * it.quantidade;
                it.custo = p.custo;
                it.usuario = user(r);
                insert(it);
            }
        }
        // Repricing of the factory price and the sales price.
        {
            Random r = rng(6);
            for (int n = count(r, 20); n > 0; --n) {
                const Product& p = product(r);
                Item it = makeItem(kCalculo, randomDay(r), 0, p);
                // Old and new values go in pairs: aux1 and aux2 for cost, aux3 and aux4 for the
                // sales price. A cost of 5000 at 109% becomes 5450. The product itself isn't
                // changed, so other rows go on using the old prices; preco and total stay 0 here.
                it.aux1 = p.custo;
                it.aux2 = p.custo * r.between(94, 109) / 100;
                it.aux3 = p.preco;
                it.aux4 = p.preco * r.between(95, 110) / 100;
                it.custo = p.custo;
                it.usuario = user(r);
                insert(it);
            }
        }
        // Lots of goods sent to the other stores, each lot a few items; some still on the way.
        {
            Random r = rng(7);
            // At least two lots a month, even for a store whose scaled count would be one.
            for (int lots = std::max(2, count(r, 5)); lots > 0; --lots) {
                const Day day = randomDay(r);
                const int destino = otherStore(r);
                // Drawn once per lot, like the destination and the order number, so that its items
                // agree. Arrival is 1 to 12 days later and may fall in the next month.
                const Day recebido = day + int(r.between(1, 12));
                const std::int64_t pedido = nextPedido();
                for (int k = int(r.between(4, 9)); k > 0; --k) {
                    const Product& p = product(r);
                    Item it = makeItem(kLote, day, pedido, p);
                    it.quantidade = p.sublinha == "UNID" ? r.between(1, 2) : r.between(2, 12);
                    it.preco = p.custo;
                    it.total = it.preco * it.quantidade;
                    it.custo = p.custo;
                    it.aux1 = it.total * r.between(-4, 6) / 100; // price difference charged on the lot
                    it.destino = destino;
                    it.recebido = recebido;
                    // The lot is identified by its order number, which ties its rows together.
                    it.lote = pedido;
                    it.usuario = user(r);
                    insert(it);
                }
            }
        }
        // Suppliers' credits in goods.
        {
            Random r = rng(8);
            for (int n = count(r, 10); n > 0; --n) {
                const Product& p = product(r);
                Item it = makeItem(kCredito, randomDay(r), 0, p);
                it.quantidade = r.between(1, 10);
                // The credit is 5% to 20% of cost but at least 1.00: for a cost of 1200, 5% would
                // be 60, so 100 is stored.
                it.preco = std::max<std::int64_t>(100, p.custo * r.between(5, 20) / 100);
                it.total = it.preco * it.quantidade;
                it.custo = p.custo;
                it.usuario = user(r);
                insert(it);
            }
        }
        // Damaged goods: written off (debit) or credited back by the supplier.
        {
            Random r = rng(9);
            const std::vector<std::string> reasons = {"AVARIA", "TRANSPORTE", "FORNECEDOR"};
            const std::vector<std::string> obs = {"EMBALAGEM DANIFICADA", "RISCO NA PINTURA", "PEÇA QUEBRADA",
                                                  "CRÉDITO CONCEDIDO PELO FORNECEDOR", ""};
            for (int n = count(r, 8); n > 0; --n) {
                const Product& p = product(r);
                Item it = makeItem(kAvaria, randomDay(r), nextPedido(), p);
                const bool credit = r.chance(0.35);
                // Credits are positive and write-offs negative; total follows the sign.
                it.quantidade = credit ? r.between(1, 3) : -r.between(1, 3);
                it.preco = p.custo;
                it.total = it.preco * it.quantidade;
                it.custo = p.custo;
                it.lote = r.between(100, 999);
                it.devolucao = r.pick(reasons);
                it.obs = credit ? "CRÉDITO CONCEDIDO PELO FORNECEDOR" : r.pick(obs);
                it.usuario = user(r);
                insert(it);
            }
        }
        // Stock transfers to the other stores.
        {
            Random r = rng(10);
            for (int n = count(r, 20); n > 0; --n) {
                const Product& p = product(r);
                Item it = makeItem(kTransferencia, randomDay(r), nextPedido(), p);
                it.quantidade = p.sublinha == "UNID" ? 1 : r.between(1, 8);
                it.preco = p.custo;
                it.total = it.preco * it.quantidade;
                it.custo = p.custo;
                // Only the sending side is recorded. No matching row is written for the receiving
                // store, whose own month is generated independently.
                it.destino = otherStore(r);
                it.usuario = user(r);
                insert(it);
            }
        }
    }

    // These orders are drawn separately from the sales in items() and share only the number
    // sequence with them. Store size changes how many there are, not their amounts, which run from
    // 200.00 to 8000.00.
    void orders() {
        Random r = rng(11);
        const auto& ref = reference();
        for (int n = count(r, 60); n > 0; --n) {
            auto& st = db_.prepared("INSERT INTO pedidos VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
            const Day day = randomDay(r);
            const std::int64_t total = r.between(20000, 800000);
            st.bind(1, idBase_ + ++orderSeq_).bind(2, std::int64_t(store_)).bind(3, std::int64_t(day));
            st.bind(4, nextPedido()).bind(5, r.between(1, std::int64_t(ref.clientes.size())));
            st.bind(6, total).bind(7, total * r.between(-3, 4) / 100);
            st.bind(8, std::string_view(r.chance(0.2) ? "40" : "NO"));
            st.bind(9, std::int64_t(day + int(r.between(0, 40)))).bind(10, std::int64_t(user(r)));
            st.run();
        }
    }

    // One row of titulos, receivable ("R") or payable ("P"). A title ends with either pagamento or
    // perda set, not both. parceiroLoja is -1 unless the partner is another store of the group.
    struct Title {
        std::string natureza, tipo;
        Day emissao = 0, vencimento = 0;
        std::optional<Day> pagamento, perda;
        std::int64_t valor = 0;
        std::string parceiro;
        std::int64_t parceiroId = 0;
        int parceiroLoja = -1;
        std::string documento, historico;
        int usuario = 1;
        std::string cc, cc2, particular = "NÃO";
        std::int64_t pedido = 0;
        bool semFundo = false;
        std::string substituto = "NÃO";
    };

    // Bound by position like the items, here 21 columns in table order.
    void insert(const Title& t) {
        auto& st = db_.prepared(
            "INSERT INTO titulos "
            "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21)");
        st.bind(1, idBase_ + ++titleSeq_).bind(2, std::int64_t(store_)).bind(3, t.natureza).bind(4, t.tipo);
        st.bind(5, std::int64_t(t.emissao)).bind(6, std::int64_t(t.vencimento));
        // A missing date is stored as NULL, which keeps it distinct from day 0.
        if (t.pagamento)
            st.bind(7, std::int64_t(*t.pagamento));
        else
            st.bindNull(7);
        if (t.perda)
            st.bind(8, std::int64_t(*t.perda));
        else
            st.bindNull(8);
        st.bind(9, t.valor)
            .bind(10, t.parceiro)
            .bind(11, t.parceiroId)
            .bind(12, std::int64_t(t.parceiroLoja));
        st.bind(13, t.documento).bind(14, t.historico).bind(15, std::int64_t(t.usuario));
        st.bind(16, t.cc).bind(17, t.cc2).bind(18, t.particular).bind(19, t.pedido);
        st.bind(20, std::int64_t(t.semFundo ? 1 : 0)).bind(21, t.substituto);
        st.run();
    }

    // Receivables. Every title (payables too) is closed, paid or written off, within 400 days of
    // its issue: the queries of open titles rely on it.
    void receivables() {
        Random r = rng(12);
        const auto& ref = reference();
        const std::vector<std::string> ccs = {"LOJA", "OFICINA", "ATACADO", "VENDA EXTERNA"};
        for (int n = count(r, 150); n > 0; --n) {
            Title t;
            t.natureza = "R";
            const double u = r.unit();
            // One draw is compared with cumulative limits, so a kind's share is the gap to the
            // limit before it: CHEQUE 30%, DUPLIC 28%, PROMISS 10%, and so on down to 7% for
            // GRUPO. Moving one limit changes two neighbouring shares.
            t.tipo = u < 0.30   ? "CHEQUE"
                     : u < 0.58 ? "DUPLIC"
                     : u < 0.68 ? "PROMISS"
                     : u < 0.83 ? "CARTAO"
                     : u < 0.88 ? "VALE"
                     : u < 0.93 ? "OUTROS"
                                : "GRUPO";
            t.emissao = randomDay(r);
            t.vencimento = t.emissao + int(t.tipo == "CARTAO" ? r.between(28, 32) : r.between(15, 120));
            t.valor = t.tipo == "GRUPO" ? r.between(100000, 1500000) : r.between(5000, 500000);
            t.pedido = nextPedido();
            if (t.tipo == "GRUPO") {
                t.parceiroLoja = otherStore(r);
                t.parceiro = std::string(kStores[std::size_t(t.parceiroLoja)].rowName);
                // Ids count from 1 for stores as well as clients, so an id alone doesn't say which
                // is meant; parceiroLoja does.
                t.parceiroId = t.parceiroLoja + 1;
            } else {
                t.parceiroId = r.between(1, std::int64_t(ref.clientes.size()));
                t.parceiro = ref.clientes[std::size_t(t.parceiroId - 1)].first;
            }
            const bool credit = t.tipo == "CHEQUE" || t.tipo == "DUPLIC" || t.tipo == "PROMISS";
            // Drawn for each title, even for kinds that are always paid, so the number of draws
            // doesn't depend on this test.
            const double fate = r.unit();
            if (!credit || fate < 0.82) {
                // Paid from 5 days before to 6 days after the due date. As due dates lie at least
                // 15 days after issue, the limit at the issue date has no effect with the present
                // ranges; it would matter if they were shortened.
                t.pagamento = std::max(t.emissao, t.vencimento + int(r.between(-5, 6)));
            } else if (fate < 0.95) {
                // The late payers, 13% of the credit kinds, settle 8 to 150 days after the due
                // date, at most 120 + 150 = 270 days after issue.
                t.pagamento = t.vencimento + int(r.between(8, 150));
                t.semFundo = t.tipo == "CHEQUE" && r.chance(0.5);
            } else {
                // The last 5% are written off. The longest case is 120 + 240 = 360 days after
                // issue, inside the 400 that the queries rely on; check that sum before widening
                // either range.
                t.perda = t.vencimento + int(r.between(150, 240));
                t.semFundo = t.tipo == "CHEQUE" && r.chance(0.7);
                t.substituto = r.chance(0.3) ? "SIM" : "NÃO";
            }
            const char* prefix = t.tipo == "CHEQUE"    ? "CH"
                                 : t.tipo == "DUPLIC"  ? "DP"
                                 : t.tipo == "PROMISS" ? "PR"
                                 : t.tipo == "CARTAO"  ? "CC"
                                 : t.tipo == "VALE"    ? "VL"
                                 : t.tipo == "GRUPO"   ? "GR"
                                                       : "OT";
            t.documento = std::string(prefix) + "-" + std::to_string(r.between(100000, 999999)) + "/" +
                          std::to_string(r.between(1, 4));
            t.historico = t.tipo == "GRUPO"  ? "TRANSFERÊNCIA DE MERCADORIAS"
                          : t.tipo == "VALE" ? "VALE FUNCIONÁRIO"
                                             : "VENDA A PRAZO PEDIDO " + std::to_string(t.pedido);
            t.usuario = user(r);
            t.cc = r.pick(ccs);
            insert(t);
        }
    }

    void payables() {
        Random r = rng(13);
        const auto& ref = reference();
        const std::vector<std::string> others = {"ENERGIA ELÉTRICA", "ALUGUEL DO PRÉDIO",
                                                 "ÁGUA E ESGOTO",    "CONTABILIDADE",
                                                 "SEGURO DA LOJA",   "TELEFONE E INTERNET"};
        const std::vector<std::string> ccs = {"ADMINISTRATIVO", "LOJA", "OFICINA", "COMPRAS"};
        for (int n = count(r, 60); n > 0; --n) {
            Title t;
            t.natureza = "P";
            const double u = r.unit();
            t.tipo = u < 0.58   ? "FORNEC"
                     : u < 0.70 ? "OUTROS"
                     : u < 0.80 ? "GRUPO"
                     : u < 0.86 ? "EMPREST"
                                : "CARTAO";
            t.emissao = randomDay(r);
            // Loans run longest. Due after up to 360 days and paid up to 30 days late, they close
            // within 390 days of issue, which leaves little room under the 400-day limit.
            t.vencimento = t.emissao + int(t.tipo == "EMPREST" ? r.between(30, 360) : r.between(10, 90));
            // Payables are always given a payment date, 85% of them on the due date itself. It may
            // lie well after the generated month.
            t.pagamento = t.vencimento + (r.chance(0.85) ? 0 : int(r.between(1, 30)));
            t.valor = t.tipo == "EMPREST" ? r.between(200000, 2000000) : r.between(10000, 900000);
            if (t.tipo == "FORNEC") {
                // Only suppliers and stores of the group get a partner id; for the other kinds it
                // stays 0 and the name alone identifies the partner.
                t.parceiroId = r.between(1, std::int64_t(ref.fornecedores.size()));
                t.parceiro = ref.fornecedores[std::size_t(t.parceiroId - 1)];
                t.historico = "COMPRA DE MERCADORIAS NF " + std::to_string(r.between(10000, 99999));
            } else if (t.tipo == "GRUPO") {
                t.parceiroLoja = otherStore(r);
                t.parceiroId = t.parceiroLoja + 1;
                t.parceiro = std::string(kStores[std::size_t(t.parceiroLoja)].rowName);
                t.historico = "TRANSFERÊNCIA DE MERCADORIAS";
            } else if (t.tipo == "EMPREST") {
                const bool particular = r.chance(0.4);
                t.particular = particular ? "SIM" : "NÃO";
                t.parceiro = particular ? "EMPRÉSTIMO DE SÓCIO" : "BANCO DO COMÉRCIO S.A.";
                t.historico = particular ? "EMPRÉSTIMO PARTICULAR"
                                         : "CAPITAL DE GIRO PARCELA " + std::to_string(r.between(1, 12));
            } else if (t.tipo == "CARTAO") {
                t.parceiro = "CARTÃO CORPORATIVO";
                t.historico = "FATURA DO CARTÃO";
            } else {
                t.parceiro = r.pick(others);
                t.historico = t.parceiro;
            }
            t.documento = "NF-" + std::to_string(r.between(10000, 999999));
            t.usuario = user(r);
            t.cc = r.pick(ccs);
            t.cc2 = r.chance(0.3) ? r.pick(ccs) : "";
            insert(t);
        }
    }

    void cash() {
        Random r = rng(14);
        // Bounds are in whole currency units, with money going out negative. lo must be the
        // smaller number, so an outflow reads -9000 to -300.
        struct Kind {
            const char* descricao;
            int lo, hi;
        };
        const std::vector<Kind> kinds = {{"RECEBIMENTO DE VENDAS", 300, 9000},
                                         {"DEPÓSITO BANCÁRIO", 500, 8000},
                                         {"PAGAMENTO A FORNECEDOR", -9000, -300},
                                         {"SANGRIA DE CAIXA", -2500, -100},
                                         {"TARIFA BANCÁRIA", -90, -5},
                                         {"RECEBIMENTO DE DUPLICATA", 100, 4000},
                                         {"PAGAMENTO DE SALÁRIOS", -12000, -1500}};
        for (int n = count(r, 120); n > 0; --n) {
            const Kind& k = kinds[std::size_t(r.next() % kinds.size())];
            auto& st = db_.prepared("INSERT INTO movimento VALUES(?1,?2,?3,?4,?5,?6,?7)");
            st.bind(1, idBase_ + ++cashSeq_)
                .bind(2, std::int64_t(store_))
                .bind(3, std::int64_t(randomDay(r)));
            // Converts the bounds to hundredths before drawing, so amounts with cents occur.
            st.bind(4, std::string_view(k.descricao)).bind(5, r.between(k.lo * 100, k.hi * 100));
            st.bind(6, std::string_view(r.chance(0.45) ? "CAIXA" : "BANCO")).bind(7, std::int64_t(user(r)));
            st.run();
        }
    }

    void expenses() {
        Random r = rng(15);
        const std::vector<std::string> what = {"ENERGIA ELÉTRICA",      "ÁGUA E ESGOTO", "ALUGUEL",
                                               "MATERIAL DE LIMPEZA",   "COMBUSTÍVEL",   "MANUTENÇÃO DA LOJA",
                                               "TELEFONE E INTERNET",   "FRETE",         "ALIMENTAÇÃO",
                                               "MATERIAL DE ESCRITÓRIO"};
        const std::vector<std::string> origins = {"LOJA", "ESCRITÓRIO", "OFICINA"};
        for (int n = count(r, 40); n > 0; --n) {
            const Day day = randomDay(r);
            // A moment between 08:00 and 18:00 on that day, as seconds counted from day 0. The day
            // is widened before multiplying because 24856 * 86400 = 2147558400 no longer fits a
            // 32-bit int.
            const long long at = (long long)day * 86400 + r.between(8 * 3600, 18 * 3600);
            auto& st = db_.prepared("INSERT INTO despesas VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)");
            st.bind(1, idBase_ + ++expenseSeq_).bind(2, std::int64_t(store_)).bind(3, std::int64_t(day));
            // The amount is negated: expenses are stored as negative values, from -20.00 to
            // -3000.00.
            st.bind(4, std::int64_t(at)).bind(5, -r.between(2000, 300000)).bind(6, r.pick(what));
            st.bind(7, std::string_view(r.chance(0.5) ? "CAIXA" : "BANCO")).bind(8, r.pick(origins));
            st.bind(9, std::int64_t(user(r)));
            st.run();
        }
    }

    // Writes daily values for two kinds of account: flows, which occur on some days, and
    // positions, which have a value each day.
    void accounts() {
        auto& st = db_.prepared("INSERT INTO contas_dia VALUES(?1,?2,?3,?4)");
        // Numbers the accounts across both tables and goes into their seeds. Inserting or moving
        // an entry in either table therefore changes the figures of the accounts after it.
        int acct = 0;
        for (const auto& a : flowTable()) {
            ++acct;
            for (int d = 0; d < days_; ++d) {
                // Seeded by day instead of month, so each account and day has its own sequence and
                // skipping a day doesn't disturb the next one.
                Random r(
                    seedOf(std::uint64_t(store_ + 1), std::uint64_t(first_ + d), std::uint64_t(100 + acct)));
                if (!r.chance(a.probability)) continue;
                const std::int64_t v = std::int64_t(
                    double(r.between(std::int64_t(a.lo) * 100, std::int64_t(a.hi) * 100)) * size_);
                // The cast drops fractions, so a small amount can become 0: a draw of 1 at size
                // 0.5 gives no row.
                if (v == 0) continue;
                st.bind(1, std::int64_t(store_))
                    .bind(2, std::string_view(a.name))
                    .bind(3, std::int64_t(first_ + d))
                    .bind(4, v);
                st.run();
            }
        }
        for (const auto& a : positionTable()) {
            ++acct;
            // Shifts the yearly wave by account and store, so that their peaks don't all fall on
            // the same date.
            const double phase = double(acct * 7 + store_ * 3);
            for (int d = 0; d < days_; ++d) {
                const Day day = first_ + d;
                Random r(seedOf(std::uint64_t(store_ + 1), std::uint64_t(day), std::uint64_t(100 + acct)));
                // A yearly wave of 12% either way. It depends on the absolute day, so the curve
                // runs on across month ends without a jump.
                const double season = 1.0 + 0.12 * std::sin(6.283185307179586 * day / 365.0 + phase);
                const double noise = 1.0 + (r.unit() - 0.5) * 0.04;
                // With up to 2% of noise on top, a base of 1000 at size 1 stays between about
                // 862.40 and 1142.40.
                const std::int64_t v = std::llround(a.base * 100.0 * size_ * season * noise);
                st.bind(1, std::int64_t(store_))
                    .bind(2, std::string_view(a.name))
                    .bind(3, std::int64_t(day))
                    .bind(4, v);
                st.run();
            }
        }
    }

    // Borrowed from the caller; it must stay open while run() works.
    Connection& db_;
    int store_;
    YearMonth ym_;
    Day first_;
    int days_;
    double size_;
    std::int64_t idBase_, pedidoBase_;
    std::int64_t itemSeq_ = 0, orderSeq_ = 0, titleSeq_ = 0, cashSeq_ = 0, expenseSeq_ = 0, pedidoSeq_ = 0;
};

} // namespace

// Returns seconds since midnight. The seed holds only the day, so the time is the same for each
// store and each call.
int calculationTime(Day day) {
    // The evening run that closes the day's figures: between 18:00:00 and 23:59:59.
    Random r(seedOf(std::uint64_t(day), 0xCA1C, 0));
    // The latest result is 64800 + 21599 = 86399, the last second of the day.
    return int(18 * 3600 + r.between(0, 6 * 3600 - 1));
}

// Opens no transaction and deletes nothing itself. A second call for the same store and month
// produces the same ids again, so the caller has to see to existing rows.
void generateMonth(Connection& db, int store, YearMonth ym) {
    MonthGenerator(db, store, ym).run();
}

} // namespace sorvane::service::demo
