#include "service/DemoData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>

#include "protocol/Stores.h"
#include "service/Database.h"

namespace sorvane::service {

namespace {

using protocol::kStoreCount;
using protocol::kStores;

// Relative size of each store's business, in the order of the store table.
constexpr std::array<double, kStoreCount> kStoreSize{1.2, 0.9, 1.5, 1.0, 0.8, 1.1, 0.7, 0.6};

constexpr int kSchemaVersion = 2;

const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS info(chave TEXT PRIMARY KEY, valor TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS meses(ano_mes INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS fabricantes(id INTEGER PRIMARY KEY, nome TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS produtos(codigo INTEGER PRIMARY KEY, nome TEXT NOT NULL, tipo TEXT NOT NULL,
  cor TEXT NOT NULL, fabricante INTEGER NOT NULL REFERENCES fabricantes(id), linha TEXT NOT NULL,
  sublinha TEXT NOT NULL, produto40 TEXT NOT NULL, custo INTEGER NOT NULL, preco INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS clientes(codigo INTEGER PRIMARY KEY, nome TEXT NOT NULL, cidade TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS fornecedores(id INTEGER PRIMARY KEY, nome TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS usuarios(id INTEGER PRIMARY KEY, nome TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS itens(id INTEGER PRIMARY KEY, tipo INTEGER NOT NULL, loja INTEGER NOT NULL,
  data INTEGER NOT NULL, pedido INTEGER NOT NULL, codigo INTEGER NOT NULL REFERENCES produtos(codigo),
  quantidade INTEGER NOT NULL, preco INTEGER NOT NULL, total INTEGER NOT NULL, custo INTEGER NOT NULL,
  aux1 INTEGER NOT NULL, aux2 INTEGER NOT NULL, aux3 INTEGER NOT NULL, aux4 INTEGER NOT NULL,
  destino INTEGER NOT NULL, recebido INTEGER NOT NULL, categoria TEXT NOT NULL, tipo_pg TEXT NOT NULL,
  usuario INTEGER NOT NULL REFERENCES usuarios(id), devolucao TEXT NOT NULL, obs TEXT NOT NULL,
  lote INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS itens_busca ON itens(tipo, loja, data);
CREATE TABLE IF NOT EXISTS pedidos(id INTEGER PRIMARY KEY, loja INTEGER NOT NULL, data INTEGER NOT NULL,
  pedido INTEGER NOT NULL, cliente INTEGER NOT NULL REFERENCES clientes(codigo), total INTEGER NOT NULL,
  dif INTEGER NOT NULL, categoria TEXT NOT NULL, envio INTEGER NOT NULL, vendedor INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS pedidos_busca ON pedidos(loja, data);
CREATE TABLE IF NOT EXISTS titulos(id INTEGER PRIMARY KEY, loja INTEGER NOT NULL, natureza TEXT NOT NULL,
  tipo TEXT NOT NULL, emissao INTEGER NOT NULL, vencimento INTEGER NOT NULL, pagamento INTEGER,
  perda INTEGER, valor INTEGER NOT NULL, parceiro TEXT NOT NULL, parceiro_id INTEGER NOT NULL,
  parceiro_loja INTEGER NOT NULL, documento TEXT NOT NULL, historico TEXT NOT NULL, usuario INTEGER NOT NULL,
  cc TEXT NOT NULL, cc2 TEXT NOT NULL, particular TEXT NOT NULL, pedido INTEGER NOT NULL,
  semfundo INTEGER NOT NULL, substituto TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS titulos_busca ON titulos(loja, natureza, emissao, pagamento, perda, vencimento, tipo,
  parceiro_loja, semfundo, particular, valor);
CREATE INDEX IF NOT EXISTS titulos_perda ON titulos(loja, perda) WHERE perda IS NOT NULL;
CREATE TABLE IF NOT EXISTS movimento(id INTEGER PRIMARY KEY, loja INTEGER NOT NULL, data INTEGER NOT NULL,
  descricao TEXT NOT NULL, valor INTEGER NOT NULL, conta TEXT NOT NULL, usuario INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS movimento_busca ON movimento(loja, data);
CREATE TABLE IF NOT EXISTS despesas(id INTEGER PRIMARY KEY, loja INTEGER NOT NULL, data INTEGER NOT NULL,
  datahora INTEGER NOT NULL, valor INTEGER NOT NULL, descricao TEXT NOT NULL, movimento TEXT NOT NULL,
  origem TEXT NOT NULL, usuario INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS despesas_busca ON despesas(loja, data);
CREATE TABLE IF NOT EXISTS contas_dia(loja INTEGER NOT NULL, conta TEXT NOT NULL, data INTEGER NOT NULL,
  valor INTEGER NOT NULL, PRIMARY KEY(loja, data, conta)) WITHOUT ROWID;
)SQL";

// splitmix64: small, fast, and the same on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return lo + std::int64_t(next() % std::uint64_t(hi - lo + 1));
    }
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    bool chance(double p) { return unit() < p; }
    template <class T> const T& pick(const std::vector<T>& v) { return v[std::size_t(next() % v.size())]; }

private:
    std::uint64_t s_;
};

std::uint64_t seedOf(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    Random r(a * 0x100000001B3ull ^ (b << 20) ^ (c << 45) ^ 0x5A17B0A5u);
    r.next();
    return r.next();
}

struct Product {
    int codigo;
    std::string nome, tipo, cor;
    int fabricante;
    std::string linha, sublinha, produto40;
    std::int64_t custo, preco; // cents
};

struct Reference {
    std::vector<Product> products;
    std::vector<std::string> fabricantes;                      // id = index + 1
    std::vector<std::string> fornecedores;                     // id = index + 1
    std::vector<std::string> usuarios;                         // id = index + 1
    std::vector<std::pair<std::string, std::string>> clientes; // codigo = index + 1; name, city
};

const Reference& reference() {
    static const Reference ref = [] {
        Reference r;
        r.fabricantes = {"PEDALBRAS",      "CICLOMAX",   "TRILHA SUL",     "ARO FORTE",
                         "BORRACHAS VALE", "PNEUSUL",    "MOTOVALE",       "RODAGEM NORTE",
                         "SERRA AZUL",     "METALCICLO", "FREIOS ALIANÇA", "ILUMINAR AUTOPEÇAS"};
        r.usuarios = {"ANA",    "CARLOS", "FERNANDA", "JOÃO",    "MARCOS",  "PATRÍCIA", "RAFAEL",
                      "SANDRA", "LUCAS",  "BEATRIZ",  "GUSTAVO", "JULIANA", "RENATO",   "VÂNIA"};
        r.fornecedores = {
            "DISTRIBUIDORA CICLO NORTE LTDA", "PEDALBRAS INDÚSTRIA S.A.", "MOTOVALE COMÉRCIO DE PEÇAS",
            "PNEUSUL DISTRIBUIDORA",          "ATACADÃO DAS DUAS RODAS",  "BORRACHAS VALE DO PARAÍBA",
            "TRILHA SUL BICICLETAS LTDA",     "RODAGEM NORTE IMPORTAÇÃO", "SERRA AZUL METALÚRGICA",
            "ILUMINAR AUTOPEÇAS EIRELI",      "FREIOS ALIANÇA LTDA",      "TRANSPORTADORA RÁPIDO PAULISTA"};
        const std::vector<std::string> first = {
            "JOSÉ",    "MARIA",  "ANTÔNIO", "FRANCISCA", "JOÃO",   "ANA",     "PAULO",   "ADRIANA", "CARLOS",
            "JULIANA", "MÁRCIO", "LÚCIA",   "PEDRO",     "SÉRGIO", "CLÁUDIA", "RODRIGO", "ELIANE",  "FÁBIO"};
        const std::vector<std::string> last = {"DA SILVA", "DOS SANTOS", "OLIVEIRA", "SOUZA",  "RODRIGUES",
                                               "FERREIRA", "ALVES",      "PEREIRA",  "LIMA",   "GOMES",
                                               "RIBEIRO",  "CONCEIÇÃO",  "MARTINS",  "ARAÚJO", "CARVALHO"};
        const std::vector<std::string> cities = {"SÃO PAULO", "CAMPINAS",   "RIBEIRÃO PRETO", "SOROCABA",
                                                 "JUNDIAÍ",   "PIRACICABA", "BAURU",          "LONDRINA",
                                                 "MARINGÁ",   "UBERLÂNDIA", "SÃO CARLOS",     "ARARAQUARA"};
        Random rc(77);
        for (int i = 0; i < 240; ++i) {
            std::string name = rc.pick(first) + " " + rc.pick(last);
            if (rc.chance(0.4)) name += " " + rc.pick(last);
            if (i % 17 == 0) name = "OFICINA " + rc.pick(last) + " ME";
            r.clientes.emplace_back(name, rc.pick(cities));
        }
        struct Family {
            const char* linha;
            const char* sublinha;
            const char* tipo;
            std::vector<const char*> nomes;
            std::vector<int> fabs;         // fabricante ids
            std::int64_t custoLo, custoHi; // reais
            bool coloured;
        };
        const std::vector<Family> families = {
            {"BIKE",
             "UNID",
             "BICICLETA",
             {"BICICLETA ARO 26 18 MARCHAS", "BICICLETA ARO 29 MTB 21V", "BICICLETA INFANTIL ARO 16",
              "BICICLETA ARO 700 SPEED", "BICICLETA CAIÇARA ARO 26", "BICICLETA ELÉTRICA ARO 26",
              "BICICLETA ARO 20 BMX"},
             {1, 2, 3},
             450,
             3800,
             true},
            {"BIKE",
             "PECAS",
             "PEÇA BIKE",
             {"CORRENTE 1/2 X 1/8", "PEDAL PLATAFORMA ALUMÍNIO", "SELIM CONFORTO", "CÂMBIO TRASEIRO 7V",
              "FREIO V-BRAKE PAR", "CATRACA 7V", "GUIDÃO MTB", "MANOPLA EMBORRACHADA", "RAIO INOX ARO 26",
              "CUBO DIANTEIRO", "PEDIVELA TRIPLO", "CANOTE DE SELIM"},
             {1, 2, 4, 10, 11},
             8,
             260,
             false},
            {"BIKE",
             "BORRACHAS",
             "PNEU BIKE",
             {"PNEU ARO 26 X 1.95", "PNEU ARO 29 X 2.10", "CÂMARA DE AR ARO 26", "CÂMARA DE AR ARO 29",
              "PNEU ARO 700 X 25C", "PNEU ARO 20 X 2.125", "FITA ANTIFURO ARO 26"},
             {5, 6},
             9,
             150,
             false},
            {"MOTO",
             "UNID",
             "MOTO",
             {"MOTOCICLETA 150CC", "MOTONETA 110CC", "MOTOCICLETA 160CC START", "MOTOCICLETA 250CC TRAIL"},
             {7, 9},
             8500,
             19000,
             true},
            {"MOTO",
             "PECAS",
             "PEÇA MOTO",
             {"KIT RELAÇÃO 150", "PASTILHA DE FREIO DIANTEIRA", "CABO DE EMBREAGEM", "FILTRO DE ÓLEO",
              "VELA DE IGNIÇÃO", "AMORTECEDOR TRASEIRO", "RETROVISOR PAR", "LÂMPADA FAROL 12V", "BATERIA 5AH",
              "ÓLEO 4T 1L", "MANETE DE FREIO", "CORREIA DE TRANSMISSÃO"},
             {7, 9, 10, 11, 12},
             10,
             420,
             false},
            {"MOTO",
             "BORRACHAS",
             "PNEU MOTO",
             {"PNEU 90/90-18 TRASEIRO", "PNEU 80/100-18 DIANTEIRO", "CÂMARA DE AR ARO 18",
              "PNEU 100/80-17 TRASEIRO", "CÂMARA DE AR ARO 17", "PNEU 110/90-17"},
             {6, 8, 5},
             35,
             420,
             false},
        };
        const std::vector<std::string> colours = {"PRE", "BRA", "VER", "AZU", "AMA", "CIN", "PRA"};
        Random rp(1234);
        int codigo = 1001;
        for (const auto& f : families) {
            for (const char* nome : f.nomes) {
                const int variants = f.coloured ? 3 : 2;
                for (int v = 0; v < variants; ++v) {
                    Product p;
                    p.codigo = codigo++;
                    p.nome = nome;
                    p.tipo = f.tipo;
                    p.cor =
                        f.coloured ? colours[std::size_t((p.codigo + v) % colours.size())] : (v ? "PRE" : "");
                    p.fabricante = f.fabs[std::size_t(v) % f.fabs.size()];
                    p.linha = f.linha;
                    p.sublinha = f.sublinha;
                    p.produto40 = rp.chance(0.25) ? "SIM" : "NÃO";
                    p.custo = rp.between(f.custoLo * 100, f.custoHi * 100);
                    p.preco = p.custo * rp.between(130, 185) / 100;
                    r.products.push_back(std::move(p));
                }
            }
        }
        return r;
    }();
    return ref;
}

struct FlowAccount {
    const char* name;
    double probability;
    int lo, hi; // reais
};

const std::vector<FlowAccount>& flowTable() {
    static const std::vector<FlowAccount> t = {
        {"outrosInvestimentos", 0.10, 500, 8000},
        {"outrosTrocas", 0.30, -300, 600},
        {"outrosDespesasNao", 0.30, -1500, -50},
        {"caixaAntecipado", 0.20, 200, 5000},
        {"saldoJuros", 0.50, -400, 150},
        {"saldoRendAplicacoes", 0.15, 50, 900},
        {"saldoDifEstoque", 0.20, -800, 500},
        {"saldoAcertoCaixa", 0.30, -150, 150},
        {"saldoImpostoFuturo", 0.30, -2500, -100},
        {"saldoDespesaFuturo", 0.20, -2000, -100},
        {"saldoCredImpMercadorias", 0.60, 100, 2500},
        {"saldoDebImpMercadorias", 0.80, -3500, -200},
        {"saldoDebMercadorias", 0.50, -2000, -100},
        {"saldoFreteMais", 0.40, 30, 600},
        {"saldoFreteMenos", 0.50, -900, -40},
    };
    return t;
}

struct PositionAccount {
    const char* name;
    int base; // reais, for a store of size 1
};

const std::vector<PositionAccount>& positionTable() {
    static const std::vector<PositionAccount> t = {
        {"estoqueBikeUnid", 180000}, {"estoqueBikePecas", 60000}, {"estoqueBikeBorrachas", 25000},
        {"estoqueMotoUnid", 420000}, {"estoqueMotoPecas", 90000}, {"estoqueMotoBorrachas", 35000},
        {"estoque40", 110000},
    };
    return t;
}

// Everything of one store and one month.
class MonthGenerator {
public:
    MonthGenerator(Connection& db, int store, YearMonth ym)
        : db_(db), store_(store), ym_(ym), first_(firstDayOf(ym)), days_(daysInMonth(ym)),
          size_(kStoreSize[std::size_t(store)]),
          idBase_((std::int64_t(ym.index() - 2000 * 12) * 8 + store) * 100000),
          pedidoBase_((std::int64_t(ym.index() - 2000 * 12) * 8 + store) * 1000) {}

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
    Random rng(int stream) const {
        return Random(seedOf(std::uint64_t(store_ + 1), std::uint64_t(ym_.index()), std::uint64_t(stream)));
    }
    int count(Random& r, int perMonth) const {
        const int n = int(std::lround(perMonth * size_));
        return std::max(1, int(r.between(n * 8 / 10, n * 12 / 10 + 1)));
    }
    Day randomDay(Random& r) const { return first_ + int(r.between(0, days_ - 1)); }
    int user(Random& r) const { return int(r.between(1, std::int64_t(reference().usuarios.size()))); }
    int otherStore(Random& r) const {
        int s = int(r.between(0, kStoreCount - 2));
        return s >= store_ ? s + 1 : s;
    }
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

    struct Item {
        int tipo = 0;
        Day data = 0;
        std::int64_t pedido = 0;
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

    void insert(const Item& it) {
        auto& st = db_.prepared(
            "INSERT INTO itens "
            "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22)");
        st.bind(1, idBase_ + ++itemSeq_).bind(2, std::int64_t(it.tipo)).bind(3, std::int64_t(store_));
        st.bind(4, std::int64_t(it.data)).bind(5, it.pedido).bind(6, std::int64_t(it.p->codigo));
        st.bind(7, it.quantidade).bind(8, it.preco).bind(9, it.total).bind(10, it.custo);
        st.bind(11, it.aux1).bind(12, it.aux2).bind(13, it.aux3).bind(14, it.aux4);
        st.bind(15, std::int64_t(it.destino)).bind(16, std::int64_t(it.recebido));
        st.bind(17, it.categoria).bind(18, it.tipoPg).bind(19, std::int64_t(it.usuario));
        st.bind(20, it.devolucao).bind(21, it.obs).bind(22, it.lote);
        st.run();
    }

    std::int64_t nextPedido() { return pedidoBase_ + ++pedidoSeq_ % 1000; }

    void items() {
        // Sales: about thirty items a day, few on Sundays.
        {
            Random r = rng(1);
            const std::vector<std::string> cats = {"NO", "NO", "NO", "NO", "NO", "NO", "NO",
                                                   "50", "50", "60", "70", "70", "80", "90"};
            for (int d = 0; d < days_; ++d) {
                const Day day = first_ + d;
                const int perDay = weekday(day) == 0 ? int(r.between(0, 4)) : int(r.between(18, 40) * size_);
                std::int64_t pedido = nextPedido();
                for (int k = 0; k < perDay; ++k) {
                    if (r.chance(0.35)) pedido = nextPedido();
                    const Product& p = product(r);
                    Item it = makeItem(kVenda, day, pedido, p);
                    it.quantidade = p.sublinha == "UNID" ? 1 : r.between(1, 4);
                    it.preco = p.preco * r.between(95, 105) / 100;
                    it.total = it.preco * it.quantidade;
                    it.custo = p.custo;
                    it.categoria = (p.produto40 == "SIM" && r.chance(0.5)) ? "40" : r.pick(cats);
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
            for (int lots = std::max(2, count(r, 5)); lots > 0; --lots) {
                const Day day = randomDay(r);
                const int destino = otherStore(r);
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
                it.destino = otherStore(r);
                it.usuario = user(r);
                insert(it);
            }
        }
    }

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

    void insert(const Title& t) {
        auto& st = db_.prepared(
            "INSERT INTO titulos "
            "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21)");
        st.bind(1, idBase_ + ++titleSeq_).bind(2, std::int64_t(store_)).bind(3, t.natureza).bind(4, t.tipo);
        st.bind(5, std::int64_t(t.emissao)).bind(6, std::int64_t(t.vencimento));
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
                t.parceiroId = t.parceiroLoja + 1;
            } else {
                t.parceiroId = r.between(1, std::int64_t(ref.clientes.size()));
                t.parceiro = ref.clientes[std::size_t(t.parceiroId - 1)].first;
            }
            const bool credit = t.tipo == "CHEQUE" || t.tipo == "DUPLIC" || t.tipo == "PROMISS";
            const double fate = r.unit();
            if (!credit || fate < 0.82) {
                t.pagamento = std::max(t.emissao, t.vencimento + int(r.between(-5, 6)));
            } else if (fate < 0.95) {
                t.pagamento = t.vencimento + int(r.between(8, 150));
                t.semFundo = t.tipo == "CHEQUE" && r.chance(0.5);
            } else {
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
            t.vencimento = t.emissao + int(t.tipo == "EMPREST" ? r.between(30, 360) : r.between(10, 90));
            t.pagamento = t.vencimento + (r.chance(0.85) ? 0 : int(r.between(1, 30)));
            t.valor = t.tipo == "EMPREST" ? r.between(200000, 2000000) : r.between(10000, 900000);
            if (t.tipo == "FORNEC") {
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
            const long long at = (long long)day * 86400 + r.between(8 * 3600, 18 * 3600);
            auto& st = db_.prepared("INSERT INTO despesas VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)");
            st.bind(1, idBase_ + ++expenseSeq_).bind(2, std::int64_t(store_)).bind(3, std::int64_t(day));
            st.bind(4, std::int64_t(at)).bind(5, -r.between(2000, 300000)).bind(6, r.pick(what));
            st.bind(7, std::string_view(r.chance(0.5) ? "CAIXA" : "BANCO")).bind(8, r.pick(origins));
            st.bind(9, std::int64_t(user(r)));
            st.run();
        }
    }

    void accounts() {
        auto& st = db_.prepared("INSERT INTO contas_dia VALUES(?1,?2,?3,?4)");
        int acct = 0;
        for (const auto& a : flowTable()) {
            ++acct;
            for (int d = 0; d < days_; ++d) {
                Random r(
                    seedOf(std::uint64_t(store_ + 1), std::uint64_t(first_ + d), std::uint64_t(100 + acct)));
                if (!r.chance(a.probability)) continue;
                const std::int64_t v = std::int64_t(
                    double(r.between(std::int64_t(a.lo) * 100, std::int64_t(a.hi) * 100)) * size_);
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
            const double phase = double(acct * 7 + store_ * 3);
            for (int d = 0; d < days_; ++d) {
                const Day day = first_ + d;
                Random r(seedOf(std::uint64_t(store_ + 1), std::uint64_t(day), std::uint64_t(100 + acct)));
                const double season = 1.0 + 0.12 * std::sin(6.283185307179586 * day / 365.0 + phase);
                const double noise = 1.0 + (r.unit() - 0.5) * 0.04;
                const std::int64_t v = std::llround(a.base * 100.0 * size_ * season * noise);
                st.bind(1, std::int64_t(store_))
                    .bind(2, std::string_view(a.name))
                    .bind(3, std::int64_t(day))
                    .bind(4, v);
                st.run();
            }
        }
    }

    Connection& db_;
    int store_;
    YearMonth ym_;
    Day first_;
    int days_;
    double size_;
    std::int64_t idBase_, pedidoBase_;
    std::int64_t itemSeq_ = 0, orderSeq_ = 0, titleSeq_ = 0, cashSeq_ = 0, expenseSeq_ = 0, pedidoSeq_ = 0;
};

void insertReference(Connection& db) {
    const auto& ref = reference();
    for (std::size_t i = 0; i < ref.fabricantes.size(); ++i)
        db.prepared("INSERT INTO fabricantes VALUES(?1,?2)")
            .bind(1, std::int64_t(i + 1))
            .bind(2, ref.fabricantes[i])
            .run();
    for (std::size_t i = 0; i < ref.fornecedores.size(); ++i)
        db.prepared("INSERT INTO fornecedores VALUES(?1,?2)")
            .bind(1, std::int64_t(i + 1))
            .bind(2, ref.fornecedores[i])
            .run();
    for (std::size_t i = 0; i < ref.usuarios.size(); ++i)
        db.prepared("INSERT INTO usuarios VALUES(?1,?2)")
            .bind(1, std::int64_t(i + 1))
            .bind(2, ref.usuarios[i])
            .run();
    for (std::size_t i = 0; i < ref.clientes.size(); ++i)
        db.prepared("INSERT INTO clientes VALUES(?1,?2,?3)")
            .bind(1, std::int64_t(i + 1))
            .bind(2, ref.clientes[i].first)
            .bind(3, ref.clientes[i].second)
            .run();
    for (const auto& p : ref.products) {
        auto& st = db.prepared("INSERT INTO produtos VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
        st.bind(1, std::int64_t(p.codigo)).bind(2, p.nome).bind(3, p.tipo).bind(4, p.cor);
        st.bind(5, std::int64_t(p.fabricante)).bind(6, p.linha).bind(7, p.sublinha).bind(8, p.produto40);
        st.bind(9, p.custo).bind(10, p.preco);
        st.run();
    }
}

} // namespace

std::vector<YearMonth> demoMonths(Day today) {
    std::set<int> months;
    for (int i = YearMonth{2018, 1}.index(); i <= YearMonth{2019, 12}.index(); ++i)
        months.insert(i);
    const int now = yearMonthOf(today).index();
    for (int i = now - 23; i <= now + 1; ++i)
        months.insert(i);
    std::vector<YearMonth> out;
    for (int i : months)
        out.push_back(YearMonth::fromIndex(i));
    return out;
}

const std::vector<std::string>& flowAccounts() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& a : flowTable())
            v.emplace_back(a.name);
        return v;
    }();
    return names;
}

const std::vector<std::string>& positionAccounts() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& a : positionTable())
            v.emplace_back(a.name);
        return v;
    }();
    return names;
}

int ensureDemoData(const std::filesystem::path& file, Day today,
                   const std::function<void(const std::string&)>& progress) {
    Connection db(file, Connection::Mode::ReadWrite);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=NORMAL");
    db.exec("BEGIN IMMEDIATE");
    try {
        db.exec(kSchema);
        std::string version;
        {
            auto& st = db.prepared("SELECT valor FROM info WHERE chave='versao'");
            if (st.step()) version = std::string(st.text(0));
            st.reset();
        }
        if (version.empty()) {
            insertReference(db);
            db.prepared("INSERT INTO info VALUES('versao',?1)").bind(1, std::to_string(kSchemaVersion)).run();
        } else if (version != std::to_string(kSchemaVersion)) {
            throw DatabaseError("banco de dados de versão " + version + "; esta versão do serviço usa a " +
                                std::to_string(kSchemaVersion));
        }
        std::set<int> have;
        {
            auto& st = db.prepared("SELECT ano_mes FROM meses");
            while (st.step())
                have.insert(int(st.integer(0)));
            st.reset();
        }
        int generated = 0;
        for (const YearMonth& ym : demoMonths(today)) {
            if (have.count(ym.index())) continue;
            for (int s = 0; s < kStoreCount; ++s)
                MonthGenerator(db, s, ym).run();
            db.prepared("INSERT INTO meses VALUES(?1)").bind(1, std::int64_t(ym.index())).run();
            ++generated;
            if (progress && generated % 12 == 0)
                progress("dados de demonstração: " + std::to_string(generated) + " meses gerados");
        }
        db.exec("COMMIT");
        if (generated > 0) db.exec("PRAGMA optimize");
        return generated;
    } catch (...) {
        try {
            db.exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

} // namespace sorvane::service
