/*
 * Builds one store's figures for one day and writes them as JSON. computeBalance runs grouped SQL
 * sums through Query and gathers the results by field name in the record's map of cents, and later
 * blocks derive totals by reading names that earlier blocks filled. The order of the blocks is
 * therefore part of the calculation: a total taken too early would read zero without any error.
 * Percentages come last, because they divide finished money figures, and their names move from the
 * cents map to the percent map. writeBalance then walks the protocol's member list and looks each
 * name up in both maps.
 */
#include "service/Balance.h"

#include "platform/json/Json.h"
#include "protocol/BalanceMembers.h"
#include "protocol/Stores.h"
#include "service/Database.h"
#include "service/DemoData.h"
#include "service/Kinds.h"

namespace sorvane::service {

using protocol::kStoreCount;
using protocol::kStores;

// Cents are tried first, so 12345 comes back as 123.45. The order hides no percentage, because
// computeBalance erases from cents each name that it stores in percent.
double BalanceRecord::value(std::string_view field) const {
    const std::string key(field);
    if (auto it = cents.find(key); it != cents.end()) return double(it->second) / 100.0;
    if (auto it = percent.find(key); it != percent.end()) return it->second;
    return 0;
}

namespace {

// Ties a store and a period to the SQL of this calculation. The texts share one numbering: ?1 is
// the store, ?2 and ?3 are the first and last day, and ?4 is the day number given by
// monthBeforeFirst.
class Query {
public:
    Query(Connection& db, int store, Period period) : db_(db), store_(store), period_(period) {}

    // Returns the statement bound but not yet stepped; the caller reads the rows and resets it.
    // The statement belongs to the connection and is shared by SQL text, so running the same text
    // again while its rows are being read would restart it.
    Statement& run(const std::string& sql) {
        auto& st = db_.prepared(sql);
        st.bind(1, std::int64_t(store_))
            .bind(2, std::int64_t(period_.first))
            .bind(3, std::int64_t(period_.last));
        // SQLite's parameter count is the highest number used, so a text with only ?1 and ?3 still
        // accepts the three binds above. Binding a fourth to a text that stops at ?3 would throw.
        if (st.parameterCount() >= 4) st.bind(4, std::int64_t(period_.monthBeforeFirst()));
        return st;
    }

    // Both arguments become part of the SQL text, so each distinct pair is a prepared statement of
    // its own. COALESCE turns the NULL that SUM gives for no rows into 0.
    long long sum(const std::string& expr, const std::string& from) {
        auto& st = run("SELECT COALESCE(SUM(" + expr + "),0)" + from);
        const long long v = st.step() ? st.integer(0) : 0;
        st.reset();
        return v;
    }

private:
    Connection& db_;
    int store_;
    Period period_;
};

// Appended to a WHERE clause that names the titles table t. The receivables loop tests the same
// three types in C++, so a change to the list has to be made in both places.
const char* const kCreditTypes = " AND t.tipo IN ('CHEQUE','DUPLIC','PROMISS')";

} // namespace

// Expects store as an index into kStores. The figures come from many separate statements, so they
// agree with one another only if the data do not change between them; a caller with concurrent
// writers needs a read transaction around the call. A failing statement throws DatabaseError and
// no record is returned.
BalanceRecord computeBalance(Connection& db, int store, Day day) {
    BalanceRecord r;
    r.store = store;
    r.day = day;
    // A past day without a row in calculos leaves calculatedAt empty, and writeBalance then falls
    // back on the time it is handed.
    if (day < todayLocal()) {
        auto& st = db.prepared("SELECT hora FROM calculos WHERE data=?1");
        st.bind(1, std::int64_t(day));
        if (st.step()) r.calculatedAt = int(st.integer(0));
        st.reset();
    }
    // Flows run from the first of the month to the day itself: for 18 September the period is 1 to
    // 18 September, both included.
    const Period period{firstDayOf(yearMonthOf(day)), day};
    Query q(db, store, period);
    auto& c = r.cents;
    // set overwrites and add accumulates. Grouped queries need add, since several of their rows
    // can fall on one field.
    auto set = [&c](const std::string& name, long long v) { c[name] = v; };
    // A name that is absent reads as 0 and is not inserted, so a misspelled field drops out of a
    // total silently.
    auto get = [&c](const std::string& name) {
        auto it = c.find(name);
        return it == c.end() ? 0ll : it->second;
    };
    auto add = [&c](const std::string& name, long long v) { c[name] += v; };
    // Gives an empty text for a number outside the store table, so that kStores is not read out of
    // bounds.
    auto storePart = [](std::int64_t s) {
        return s >= 0 && s < kStoreCount ? std::string(kStores[std::size_t(s)].fieldPart) : std::string();
    };

    // Every field starts at zero so that the record always carries all of them.
    for (const auto& m : protocol::balanceMembers())
        c[std::string(m.name)] = 0;
    // These four are not figures: writeBalance writes them itself from the record's store, day and
    // time.
    c.erase("id");
    c.erase("cd");
    c.erase("data");
    c.erase("hora");

    // Stock movements of the month.
    set("estoqueEntradas", q.sum("i.total", where::items(kEntrada)));
    set("estoqueEntradasMoto", q.sum("i.total", where::items(kEntrada) + " AND p.linha='MOTO'"));
    set("estoqueEntradasBike", q.sum("i.total", where::items(kEntrada) + " AND p.linha='BIKE'"));
    set("estoqueAjustes", q.sum("i.total", where::items(kAjuste)));
    set("estoqueDevolucoes", q.sum("i.total", where::items(kDevolucao)));
    set("estoqueTrocas", q.sum("i.total", where::items(kTroca)));
    set("estoqueCalculos", q.sum("i.aux2-i.aux1", where::items(kCalculo)));
    set("estoqueTransferencias", q.sum("i.total", where::items(kTransferencia)));
    set("saldoMercadoriaAvariada", q.sum("i.total", where::items(kAvaria)));
    set("saldoTotalCredito", q.sum("i.total", where::items(kAvaria) + " AND i.total>0"));
    set("saldoTotalDebito", q.sum("i.total", where::items(kAvaria) + " AND i.total<0"));
    set("saldoCredito", q.sum("i.total", where::items(kCredito)));

    // Sales and billing by category and product line.
    {
        // One pass over the sales feeds all the figures of this block. Profit is price less cost,
        // times quantity: 3 pieces bought at 700 and sold at 1000 add 900 to saldoLiquido.
        auto& st = q.run(
            "SELECT i.categoria, p.linha, p.sublinha, SUM(i.total), SUM((i.preco-i.custo)*i.quantidade)" +
            where::items(kVenda) + " GROUP BY i.categoria, p.linha, p.sublinha");
        while (st.step()) {
            const std::string cat(st.text(0)), line(st.text(1)), sub(st.text(2));
            const long long total = st.integer(3), profit = st.integer(4);
            // Whatever is not BIKE counts as Moto, so the two lines together cover all sales rows
            // and faturamentoTotal can be their plain sum.
            const std::string lineName = line == "BIKE" ? "Bike" : "Moto";
            add("estoqueVendas", total);
            add("saldoLiquido", profit);
            add("faturamento" + lineName, total);
            if (sub == "PECAS") add("faturamentoPecas" + lineName, total);
            if (sub == "BORRACHAS") add("faturamentoBorrachas" + lineName, total);
            // Category 40 is kept apart from the store's own sales. A row of 10000 in category 50,
            // line BIKE, subline PECAS goes to estoqueVendas, faturamentoBike,
            // faturamentoPecasBike, estoqueVendasLoja, estoqueVendasLojaBike, faturamentoLoja and
            // faturamento50.
            if (cat == "40") {
                add("estoqueVendas40", total);
                add("faturamento40", total);
            } else {
                add("estoqueVendasLoja", total);
                add("estoqueVendasLoja" + lineName, total);
                add("faturamentoLoja", total);
                add("faturamento" + (cat == "NO" ? std::string("No") : cat), total);
            }
        }
        st.reset();
    }
    set("faturamentoDevolucoes", get("estoqueTransferencias"));
    set("faturamentoTotal", get("faturamentoBike") + get("faturamentoMoto"));
    // Added on top of the category's sales, so it must follow the loop. faturamentoTotalGeral
    // includes the same amount, which keeps the category figures adding up to it.
    add("faturamentoNo", get("faturamentoDevolucoes"));
    set("faturamentoTotalGeral",
        get("faturamentoLoja") + get("faturamento40") + get("faturamentoDevolucoes"));

    set("estoqueSubTotal", get("estoqueEntradas") + get("estoqueAjustes") + get("estoqueDevolucoes") -
                               get("estoqueVendas") - get("estoqueTransferencias") + get("estoqueTrocas") +
                               get("estoqueCalculos") + get("saldoMercadoriaAvariada"));

    // Ledger accounts: flows of the month and the day's positions.
    {
        // Flows are summed over the whole period, while the second query below takes the rows of
        // the last day alone, because a position is a level and adding up days would count it
        // repeatedly.
        auto& st = q.run("SELECT conta, SUM(valor) FROM contas_dia WHERE loja=?1 AND data BETWEEN ?2 AND ?3 "
                         "GROUP BY conta");
        std::unordered_map<std::string, long long> flows;
        while (st.step())
            flows[std::string(st.text(0))] = st.integer(1);
        st.reset();
        // flowAccounts decides which accounts become fields. One without rows in the period is
        // created by the map lookup as 0.
        for (const auto& name : flowAccounts())
            set(name, flows[name]);
        auto& pos = q.run("SELECT conta, valor FROM contas_dia WHERE loja=?1 AND data=?3");
        std::unordered_map<std::string, long long> positions;
        while (pos.step())
            positions[std::string(pos.text(0))] = pos.integer(1);
        pos.reset();
        // The line's stock is its units plus parts plus tyres: positions of 500, 200 and 100 give
        // 800. The Unid account only enters this sum and is not set as a field here.
        for (const char* line : {"Bike", "Moto"}) {
            const std::string l = line;
            set("estoque" + l + "Pecas", positions["estoque" + l + "Pecas"]);
            set("estoque" + l + "Borrachas", positions["estoque" + l + "Borrachas"]);
            set("estoque" + l, positions["estoque" + l + "Unid"] + get("estoque" + l + "Pecas") +
                                   get("estoque" + l + "Borrachas"));
        }
        set("estoque40", positions["estoque40"]);
        set("estoqueTotal", get("estoqueBike") + get("estoqueMoto"));
    }

    // Delinquency of the month: gathered with the open receivables below.
    {
        // Late payments received in the month; a title is paid within 400 days of its issue.
        set("inadimplenciaRecebido",
            q.sum("t.valor",
                  std::string(" FROM titulos t WHERE t.loja=?1 AND t.natureza='R' AND t.emissao BETWEEN "
                              "?2-400 AND ?3") +
                      kCreditTypes + " AND t.pagamento BETWEEN ?2 AND ?3 AND t.pagamento>t.vencimento"));
    }

    // Orders and lots.
    {
        // Splits the order sums by category: "40" goes to the p40 and dif40 fields and the rest to
        // loja and difLoja. Several categories can share the latter, hence add. It serves both the
        // orders of the period and the pending ones, with different target fields.
        auto orders = [&](const std::string& from, const char* loja, const char* p40, const char* difLoja,
                          const char* dif40) {
            auto& st = q.run("SELECT o.categoria, SUM(o.total), SUM(o.dif)" + from + " GROUP BY o.categoria");
            while (st.step()) {
                const bool is40 = st.text(0) == "40";
                add(is40 ? p40 : loja, st.integer(1));
                add(is40 ? dif40 : difLoja, st.integer(2));
            }
            st.reset();
        };
        orders(where::ordersOfPeriod(), "pedEnviados", "pedEnviados40", "pedEnviadosDiferenca",
               "pedEnviados40Diferenca");
        orders(where::ordersPending(), "pedPendentes", "pedEnviados40Anterior", "pedPendentesDiferenca",
               "pedEnviados40DiferencaAnterior");
        set("lotesPedEnviados", get("pedEnviados") + get("pedEnviados40"));
        set("lotesPedEnviadosDif", get("pedEnviadosDiferenca") + get("pedEnviados40Diferenca"));
        set("lotesPedEnviadosAnterior", get("pedPendentes") + get("pedEnviados40Anterior"));
        set("lotesPedPendentesDif", get("pedPendentesDiferenca") + get("pedEnviados40DiferencaAnterior"));
        set("lotesSubtol", get("lotesPedEnviados") + get("lotesPedEnviadosDif") +
                               get("lotesPedEnviadosAnterior") + get("lotesPedPendentesDif"));

        set("lotesTransferencias", q.sum("i.total", where::lotsDelivered()));
        set("transferenciasDif", q.sum("i.aux1", where::lotsDelivered()));
        set("transferenciasPendentes", q.sum("i.total", where::lotsPending()));
        set("transferenciasPendentesDif", q.sum("i.aux1", where::lotsPending()));
        set("lotesSubtotalTransf", get("lotesTransferencias") + get("transferenciasDif") +
                                       get("transferenciasPendentes") + get("transferenciasPendentesDif"));
        // What each destination store received, with the difference in aux1 included: a total of
        // 1000 and a difference of -50 add 950. Destinations outside the store table are skipped.
        auto& st =
            q.run("SELECT i.destino, SUM(i.total+i.aux1)" + where::items(kLote) + " GROUP BY i.destino");
        while (st.step()) {
            const auto part = storePart(st.integer(0));
            if (!part.empty()) add("transf" + part, st.integer(1));
        }
        st.reset();
        set("lotesTotalGeral", get("lotesSubtol") + get("lotesSubtotalTransf"));
    }

    // Receivables open on the day.
    {
        // The same rows as the delinquency detail: credit titles due in the period, unpaid.
        auto& st = q.run("SELECT t.tipo, t.parceiro_loja, t.semfundo, t.vencimento>=?3, SUM(t.valor), "
                         "SUM(CASE WHEN t.vencimento>=?3-182 THEN t.valor ELSE 0 END), "
                         "SUM(CASE WHEN t.vencimento>=?2 AND t.vencimento<?3 THEN t.valor ELSE 0 END)" +
                         where::open('R') + " GROUP BY 1, 2, 3, 4");
        // Each row is a group by type, partner store, semfundo and whether the due date is on or
        // after the day, so all titles in it go to the same fields.
        while (st.step()) {
            const std::string tipo(st.text(0));
            // Column 3 is 0 when the due date lies before the day. With the day at 18 September, a
            // title due on the 17th is overdue and one due on the 18th is not.
            const bool semFundo = st.integer(2) != 0, due = st.integer(3) == 0;
            const long long v = st.integer(4);
            if (due && (tipo == "CHEQUE" || tipo == "DUPLIC" || tipo == "PROMISS")) {
                // Overdue credit titles still open: all of them, and those due in the last six months.
                add("inadimplenciaSaldoGeral", v);
                // Columns 5 and 6 are narrower sums over the same group: due within the last 182
                // days, and due since the first of the month. For 18 September, a selected cheque
                // due on 20 August counts in inadimplenciaSaldoGeral and inadimplenciaUltAno but
                // not in inadimplenciaCheques; one due on 10 September counts in all three.
                add("inadimplenciaUltAno", st.integer(5));
                add(tipo == "CHEQUE"   ? "inadimplenciaCheques"
                    : tipo == "DUPLIC" ? "inadimplenciaDuplicatas"
                                       : "inadimplenciaPromissorias",
                    st.integer(6));
            }
            // The semfundo mark wins over the due date, so a cheque lands in exactly one of three
            // fields and chTotal counts it once.
            if (tipo == "CHEQUE")
                add(semFundo ? "chSemFundo" : due ? "chVencido" : "chVencer", v);
            else if (tipo == "DUPLIC")
                add(due ? "dpVencido" : "dpVencer", v);
            else if (tipo == "PROMISS")
                add(due ? "prVencido" : "prVencer", v);
            else if (tipo == "CARTAO")
                add("cartaoCredito", v);
            else if (tipo == "VALE")
                add("vales", v);
            else if (tipo == "GRUPO") {
                const auto part = storePart(st.integer(1));
                // One store's receivables field does not follow its fieldPart. The loop that forms
                // grupoTotal repeats this exception and would miss that store's amount otherwise.
                add(part == "Velocasa" ? "grupoOvedra" : "grupo" + part, v);
            } else
                add("outros", v);
        }
        st.reset();
        set("inadimplenciaTotal",
            get("inadimplenciaCheques") + get("inadimplenciaDuplicatas") + get("inadimplenciaPromissorias"));
        set("chTotal", get("chVencer") + get("chSemFundo") + get("chVencido"));
        set("dpTotal", get("dpVencer") + get("dpVencido"));
        set("prTotal", get("prVencer") + get("prVencido"));
        long long grupo = 0;
        // Sums over the store table rather than over the rows read, so a store without open titles
        // simply contributes 0.
        for (const auto& s : kStores)
            grupo += get(s.fieldPart == "Velocasa" ? "grupoOvedra" : "grupo" + std::string(s.fieldPart));
        set("grupoTotal", grupo);
        set("receberTotal", get("chTotal") + get("dpTotal") + get("prTotal") + get("grupoTotal") +
                                get("cartaoCredito") + get("vales") + get("outros"));
    }

    // Payables open on the day.
    {
        auto& st = q.run("SELECT t.tipo, t.parceiro_loja, t.particular, SUM(t.valor)" + where::open('P') +
                         " GROUP BY 1, 2, 3");
        // Loans split on the particular column, where "SIM" means the private kind and any other
        // text the bank. Types not listed fall into pagarOutros, so they still reach
        // pagarTotalGeral.
        while (st.step()) {
            const std::string tipo(st.text(0));
            const long long v = st.integer(3);
            if (tipo == "FORNEC")
                add("pagarFornecedor", v);
            else if (tipo == "GRUPO")
                add("pagar" + storePart(st.integer(1)), v);
            else if (tipo == "EMPREST")
                add(st.text(2) == "SIM" ? "pagarParticular" : "pagarBanco", v);
            else if (tipo == "CARTAO")
                add("pagarCartoes", v);
            else
                add("pagarOutros", v);
        }
        st.reset();
        long long grupo = 0;
        for (const auto& s : kStores)
            grupo += get("pagar" + std::string(s.fieldPart));
        set("pagarGrupo", grupo);
        set("pagarEmprestimos", get("pagarParticular") + get("pagarBanco"));
        set("pagarTotalGeral", get("pagarFornecedor") + get("pagarOutros") + get("pagarGrupo") +
                                   get("pagarEmprestimos") + get("pagarCartoes"));
    }

    // Cash and bank movements of the month.
    {
        // Only the account CAIXA is cash; all other accounts are added together as bank.
        auto& st = q.run("SELECT m.conta, SUM(m.valor)" + where::cash() + " GROUP BY m.conta");
        while (st.step())
            add(st.text(0) == "CAIXA" ? "caixaDinheiro" : "caixaBanco", st.integer(1));
        st.reset();
        set("caixaTotal", get("caixaDinheiro") + get("caixaBanco"));
    }

    // Balances.
    set("saldoDespesasSim", q.sum("d.valor", where::expenses()));
    set("saldoPerdido", q.sum("-t.valor", where::lost()));
    set("saldoSubTotal", get("saldoLiquido") + get("saldoCredito") + get("saldoJuros") +
                             get("saldoRendAplicacoes") + get("saldoDespesasSim") + get("saldoPerdido") +
                             get("saldoDifEstoque") + get("saldoAcertoCaixa") +
                             get("saldoMercadoriaAvariada"));
    set("saldoInadimplencia", -get("inadimplenciaTotal"));
    set("saldoLucro", get("saldoSubTotal") + get("saldoInadimplencia"));
    set("saldoImpostos", get("saldoCredImpMercadorias") + get("saldoDebImpMercadorias"));
    set("saldoFrete", get("saldoFreteMais") + get("saldoFreteMenos"));
    set("saldoTotalGeral", get("saldoLucro") + get("saldoImpostoFuturo") + get("saldoDespesaFuturo") +
                               get("saldoImpostos") + get("saldoFrete"));
    set("saldoPatrimonio", get("pagarEmprestimos"));
    set("saldoGeral", get("pagarTotalGeral") - get("pagarEmprestimos"));
    set("saldoTotal", get("saldoGeral") + get("saldoPatrimonio"));
    // This member is a percentage, set at the end. Left among the cents, its starting zero would
    // be found first and hide the real value.
    c.erase("saldoEndividadmento");

    // Percentages: shares of the total billing; indebtedness against stock, receivables and cash.
    const double billing = double(get("faturamentoTotalGeral"));
    // Percentage of the general billing: 2500 out of 10000 gives 25. A month without billing
    // yields 0 instead of a division by zero.
    auto share = [&](const std::string& of) {
        return billing != 0 ? double(get(of)) * 100.0 / billing : 0.0;
    };
    // Each suffix names both the source and the result: "50" reads faturamento50 and fills
    // perFaturamento50. The erase removes the zero put there at the start, which would be found
    // before the percentage.
    for (const char* f : {"Bike", "PecasBike", "BorrachasBike", "Moto", "PecasMoto", "BorrachasMoto",
                          "TotalGeral", "No", "40", "50", "60", "70", "80", "90"}) {
        const std::string name = std::string("perFaturamento") + f;
        r.percent[name] = share("faturamento" + std::string(f));
        c.erase(name);
    }
    // Same scheme for the balances. Signs are kept, so a saldoPerdido of -500 against a billing of
    // 10000 gives -5.
    for (const char* f : {"Liquido", "Credito", "Juros", "RendAplicacoes", "DespesasSim", "Perdido",
                          "MercadoriaAvariada", "SubTotal", "Lucro"}) {
        const std::string name = std::string("perSaldo") + f;
        r.percent[name] = share("saldo" + std::string(f));
        c.erase(name);
    }
    // Stock, receivables and cash form the base: a saldoTotal of 3000 against 12000 gives 25, and
    // a base of zero gives 0.
    const double assets = double(get("estoqueTotal") + get("receberTotal") + get("caixaTotal"));
    r.percent["saldoEndividadmento"] = assets != 0 ? double(get("saldoTotal")) * 100.0 / assets : 0.0;
    return r;
}

// The record's store must be a valid index into kStores; it is used here without a check.
std::size_t writeBalance(const BalanceRecord& record, int timeOfDay, json::Writer& out) {
    out.beginObject();
    // Days since 2000-01-01 times ten, plus the store's number from 1: store 3 on 2 January 2000
    // gets 14. The ids stay distinct for at most ten stores.
    out.key("id").value(std::int64_t(record.day - dayFromCivil(2000, 1, 1)) * 10 + record.store + 1);
    out.key("cd").value(kStores[std::size_t(record.store)].code);
    out.key("data").value(formatDate(record.day));
    out.key("hora");
    // Has to be taken after the key and before the value: if the text is 40 characters long here,
    // the quote goes to 40 and the time starts at 41. The test asks whether a time is present, so
    // a stored midnight (0) still counts as stored.
    const std::size_t timeAt = record.calculatedAt ? kStoredTime : out.str().size() + 1; // after the quote
    out.value(formatTime(record.calculatedAt.value_or(timeOfDay)));
    const auto members = protocol::balanceMembers();
    // Starts after id, cd, data and hora, which must remain the first four members. The list also
    // fixes the output order, since the maps have none.
    for (std::size_t i = 4; i < members.size(); ++i) {
        const std::string name(members[i].name);
        out.key(name);
        // A member found in neither map is still written, as zero, so the object keeps all its
        // members.
        if (auto it = record.cents.find(name); it != record.cents.end())
            out.value(formatCents(it->second));
        else if (auto p = record.percent.find(name); p != record.percent.end())
            out.value(formatReal(p->second));
        else
            out.value("0,00");
    }
    out.endObject();
    return timeAt;
}

} // namespace sorvane::service
