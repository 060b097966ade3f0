/*
 * Holds the fixed lists behind the demo and writes them to the database. reference() combines
 * literal names with draws from two seeded generators into makers, suppliers, users, customers and
 * products, once per process, and insertReference copies the result into its tables. Rows refer to
 * each other by position: an id is the index in its list plus one, while products carry their own
 * running code. The two account tables stand apart from this and are plain constants, whose names
 * and order DemoData.cpp passes on.
 */
#include "service/DemoReference.h"

#include "service/Database.h"
#include "service/DemoRandom.h"

namespace sorvane::service::demo {

// The lambda runs on the first call only, and C++ makes that initialisation thread-safe.
// ensureDemoData inserts this data only into a new database, so a change to these lists does not
// reach a file that already exists.
const Reference& reference() {
    static const Reference ref = [] {
        Reference r;
        // The position fixes the id: PEDALBRAS is 1 and ILUMINAR AUTOPEÇAS is 12. The families
        // below name makers by these numbers, so a new maker belongs at the end; inserting one
        // earlier would silently give products another maker.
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
        // Customers and products draw from separate generators, so a change to the customer lists
        // or their count leaves the products as they are. Within one generator each draw depends
        // on those before it, so an added draw changes everything that follows.
        Random rc(77);
        for (int i = 0; i < 240; ++i) {
            std::string name = rc.pick(first) + " " + rc.pick(last);
            // The second surname is a draw of its own and can repeat the first.
            if (rc.chance(0.4)) name += " " + rc.pick(last);
            // Replaces the name after its draws are made. It applies to i = 0, 17, ..., 238, which
            // makes 15 workshops among the 240 customers.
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
        // Each name becomes three products in a coloured family and two in the others. The six
        // families give 21, 24, 14, 12, 24 and 12 products, 107 in all, with codes 1001 to 1107.
        // Inserting a name anywhere but at the end moves the codes of those after it.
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
                    // The code and the variant both grow by one, so the colour index moves by two
                    // and the three variants of a name differ. The first bicycle has codes 1001,
                    // 1002 and 1003, whose sums 1001, 1003 and 1005 leave 0, 2 and 4 modulo 7:
                    // PRE, VER and AMA. In an uncoloured family the first variant has an empty
                    // colour and the second is PRE.
                    p.cor =
                        f.coloured ? colours[std::size_t((p.codigo + v) % colours.size())] : (v ? "PRE" : "");
                    // Variants take the family's makers in turn and wrap round: with {7, 9}, three
                    // variants get 7, 9 and 7.
                    p.fabricante = f.fabs[std::size_t(v) % f.fabs.size()];
                    p.linha = f.linha;
                    p.sublinha = f.sublinha;
                    // Each product takes three draws in this order: the flag, the cost and the
                    // margin. Reordering them would change every product.
                    p.produto40 = rp.chance(0.25) ? "SIM" : "NÃO";
                    // The family's bounds are in reais and the result is in cents: 450 to 3800
                    // becomes 45000 to 380000.
                    p.custo = rp.between(f.custoLo * 100, f.custoHi * 100);
                    // The price is 130 to 185 percent of the cost, in whole cents with the
                    // fraction dropped: a cost of 10001 at 133 percent gives 13301.
                    p.preco = p.custo * rp.between(130, 185) / 100;
                    r.products.push_back(std::move(p));
                }
            }
        }
        return r;
    }();
    return ref;
}

// The sign of a movement comes from its range: saldoFreteMenos, from -900 to -40, can only lower a
// balance, while outrosTrocas, from -300 to 600, goes either way. A probability of 0.10 means
// about three movements in a month of 30 days.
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

// The first six names follow the pairs of linha and sublinha used by the product families;
// estoque40 comes on top of them.
const std::vector<PositionAccount>& positionTable() {
    static const std::vector<PositionAccount> t = {
        {"estoqueBikeUnid", 180000}, {"estoqueBikePecas", 60000}, {"estoqueBikeBorrachas", 25000},
        {"estoqueMotoUnid", 420000}, {"estoqueMotoPecas", 90000}, {"estoqueMotoBorrachas", 35000},
        {"estoque40", 110000},
    };
    return t;
}

// Expects empty tables: these are plain INSERTs with fixed keys, so a second call would fail on
// the first maker. Makers go in before products, whose fabricante column references them. The
// caller supplies the transaction, so a failure midway leaves nothing behind.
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
        // The INSERT names no columns, so the ten values must follow the column order of produtos
        // in kSchema; a column added there needs a parameter here.
        auto& st = db.prepared("INSERT INTO produtos VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
        st.bind(1, std::int64_t(p.codigo)).bind(2, p.nome).bind(3, p.tipo).bind(4, p.cor);
        st.bind(5, std::int64_t(p.fabricante)).bind(6, p.linha).bind(7, p.sublinha).bind(8, p.produto40);
        st.bind(9, p.custo).bind(10, p.preco);
        st.run();
    }
}

} // namespace sorvane::service::demo
