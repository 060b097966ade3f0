/*
 * Writes the whole JSON answer into one string from short word lists and a generator of fixed
 * seed, so repeated calls within one build give the same bytes and timings of separate runs can be
 * compared.
 */
#pragma once
// The BalVendas answer the detail benchmarks load: 100 000 sales rows of one store's month,
// with repeating products, makers and sellers as a real month has, in the service's text forms.
#include <random>
#include <string>

// The count in the answer's opening text is a literal and must change together with this.
constexpr int kRows = 100000;

inline std::string salesBody() {
    std::mt19937 rng(7);
    const char* nomes[] = {"PNEU ARO 18",  "CAMARA DE AR", "SELIM GEL",
                           "CORRENTE 428", "RAIO INOX",    "BAGAGEIRO"};
    const char* tipos[] = {"PECA", "BORRACHA", "ACESSORIO"};
    const char* fabs[] = {"PIRELLI", "LEVORIN", "SHIMANO", "CALOI", "RINALDI"};
    const char* vends[] = {"ANA", "BRUNO", "CARLA", "DIEGO"};
    std::string s = R"({"success":true,"status":200,"count":100000,"message":"","data":{"balvendas":[)";
    // The longest possible row takes about 211 bytes, so the appends never outgrow this.
    s.reserve(kRows * 260);
    for (int i = 0; i < kRows; ++i) {
        if (i) s += ',';
        const int cents = static_cast<int>(rng() % 200000);
        const int qty = 1 + static_cast<int>(rng() % 5);
        // Amounts are split digit by digit to keep a leading zero in the decimals: 12305 cents
        // become 123,05. Three consecutive rows share an order number.
        s += R"({"id":)" + std::to_string(i + 1) + R"(,"data":")" + std::to_string(1 + i % 18) +
             R"(/09/2019","pedido":)" + std::to_string(50000 + i / 3) + R"(,"codigo":)" +
             std::to_string(1000 + rng() % 9000) + R"(,"nome":")" + nomes[rng() % 6] + R"(","tipo":")" +
             tipos[rng() % 3] + R"(","cor":"PRETO","fabricante":")" + fabs[rng() % 5] + R"(","preco":")" +
             std::to_string(cents / 100) + "," + std::to_string(cents % 100 / 10) +
             std::to_string(cents % 10) + R"(","quantidade":)" + std::to_string(qty) + R"(,"total":")" +
             std::to_string(cents * qty / 100) + "," + std::to_string(cents * qty % 100 / 10) +
             std::to_string(cents * qty % 10) + R"(","vendedor":")" + vends[rng() % 4] + R"("})";
    }
    s += "]}}";
    return s;
}
