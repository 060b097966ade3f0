/*
 * Holds the figure panel's layout as constant data and answers where each row stands. Three tables
 * build on one another: a row names its section, a section names its picture, and a picture gives
 * the position on the panel. Geometry walks the tables once, on the first question about a
 * position, and the lookup functions read its arrays from then on. A row is known by its index in
 * the row table, so its order is a contract with code that keeps widgets and figures in parallel
 * arrays. The spans point into constants that live as long as the program.
 */
#include "dashboard/PanelTable.h"

#include <algorithm>

namespace sorvane {

namespace {

// A section refers to a picture by its index here, so moving an entry moves its sections too
// unless the picture numbers in kSections follow. Image3 and Image5 share the column at 689: the
// first starts at 1 and is 323 high, so the second starts at 324, right below it. The height must
// hold the headings, rows and gaps that Geometry stacks inside the picture; adding rows to kRows
// does not enlarge it.
constexpr std::array<PanelPicture, 6> kPictures{{
    {"Image2", 8, 0, 229, 598, 228, 0},
    {"Image4", 236, 1, 231, 603, 457, 0},
    {"Image6", 462, 1, 232, 556, 682, 0},
    {"Image3", 689, 1, 229, 323, 908, 0},
    {"Image5", 689, 324, 229, 295, 908, 822},
    {"Image7", 916, 1, 229, 556, 1137, 1046},
}};

// Heading colours, used by kSections alone. kHeadingRed serves two sections, Inadimplência and
// Contas a Pagar, so changing it recolours both. It is separate from kRed, which the window gives
// to negative figures.
constexpr Rgb kDarkGreen{0, 97, 48};
constexpr Rgb kHeadingRed{192, 0, 0};
constexpr Rgb kDarkBlue{31, 56, 120};
constexpr Rgb kDarkGrey{89, 89, 89};
constexpr Rgb kBrown{128, 64, 0};
constexpr Rgb kBlue{0, 112, 192};
constexpr Rgb kDarkSlate{47, 79, 79};
constexpr Rgb kOrange{226, 107, 10};
constexpr Rgb kPurple{112, 48, 160};

// Each entry must stand at the index equal to the numeric value of its id: rowTop reads the table
// directly by section, while Geometry goes by the id and would not notice a different order.
// Entries with the same picture number are stacked in it from top to bottom as listed, so Estoque
// comes above Inadimplência in picture 0. Pictures 3 and 4 hold one section apiece.
constexpr std::array<PanelSection, kSectionCount> kSections{{
    {kEstoque, "Estoque", 0, kDarkGreen},
    {kInadimplencia, "Inadimplência", 0, kHeadingRed},
    {kLotes, "Lotes", 1, kDarkBlue},
    {kOutros, "Outros", 1, kDarkGrey},
    {kContasReceber, "Contas a Receber", 2, kBrown},
    {kMovimento, "Movimento - Caixa/Banco", 2, kBlue},
    {kContasPagar, "Contas a Pagar", 3, kHeadingRed},
    {kFaturamento, "Faturamento", 4, kDarkSlate},
    {kSaldoGeral, "Saldo Geral", 5, kOrange},
    {kSaldos, "Saldos", 5, kPurple},
}};

// Inserting a row shifts the index of the rows after it, and with it their figure labels and
// computed figures. Within a section the order is also the order on the panel. Label names are the
// key of panelRowOfLabel and must stay unique, whereas captions such as "Loja" and fields such as
// "faturamento40" (Label107 and Label110) repeat. An empty string marks a row without a percentage
// label or a detail kind. More rows than kPanelRowCount do not compile, but fewer do and leave
// empty rows at the end, so the count has to change with the table.
constexpr std::array<PanelRow, kPanelRowCount> kRows{{
    {kEstoque, "Entradas", 0, "Label3", "estoqueEntradas", 10, kUnderlined, kBlack, "", "", "BalEntradas"},
    {kEstoque, "Moto", 1, "Label140", "estoqueEntradasMoto", 10, kPlain, kBlack, "", "", "BalEntradas"},
    {kEstoque, "Bike", 1, "Label142", "estoqueEntradasBike", 10, kPlain, kBlack, "", "", "BalEntradas"},
    {kEstoque, "Ajustes", 0, "Label5", "estoqueAjustes", 10, kUnderlined, kBlack, "", "", "BalAjustes"},
    {kEstoque, "Devoluções", 0, "Label7", "estoqueDevolucoes", 10, kUnderlined, kBlack, "", "",
     "BalDevolucoes"},
    {kEstoque, "Vendas", 0, "Label6", "estoqueVendas", 10, kBold | kUnderlined, kBlack, "", "", "BalVendas"},
    {kEstoque, "Loja", 1, "Label11", "estoqueVendasLoja", 10, kPlain, kBlack, "", "", ""},
    {kEstoque, "Moto", 2, "Label143", "estoqueVendasLojaMoto", 10, kItalic, kBlack, "", "", "BalEntradas"},
    {kEstoque, "Bike", 2, "Label144", "estoqueVendasLojaBike", 10, kItalic, kBlack, "", "", "BalEntradas"},
    {kEstoque, "40 000", 1, "Label10", "estoqueVendas40", 10, kPlain, kBlack, "", "", ""},
    {kEstoque, "Transferências", 0, "Label9", "estoqueTransferencias", 10, kUnderlined, kBlack, "", "",
     "BalEstoqueTransferencias"},
    {kEstoque, "Trocas", 0, "Label8", "estoqueTrocas", 10, kUnderlined, kBlack, "", "", "BalTrocas"},
    {kEstoque, "Cálculos", 0, "Label15", "estoqueCalculos", 10, kUnderlined, kBlack, "", "", "BalCalculos"},
    {kEstoque, "Merc. Avariadas", 0, "Label14", "saldoMercadoriaAvariada", 10, kUnderlined, kBlack, "", "",
     "BalAvarias"},
    {kEstoque, "SubTotal", 0, "Label13", "estoqueSubTotal", 10, kBold, kBlack, "", "", ""},
    {kEstoque, "Bicicleta", 0, "Label12", "estoqueBike", 10, kBold, kBlack, "", "", ""},
    {kEstoque, "Peças", 1, "Label19", "estoqueBikePecas", 10, kPlain, kBlack, "", "", ""},
    {kEstoque, "Borrachas", 1, "Label18", "estoqueBikeBorrachas", 10, kPlain, kBlack, "", "", ""},
    {kEstoque, "Moto", 0, "Label17", "estoqueMoto", 10, kBold, kBlack, "", "", ""},
    {kEstoque, "Peças", 1, "Label16", "estoqueMotoPecas", 10, kPlain, kBlack, "", "", ""},
    {kEstoque, "Borrachas", 1, "Label22", "estoqueMotoBorrachas", 10, kPlain, kBlack, "", "", ""},
    {kEstoque, "Total Geral", 0, "Label21", "estoqueTotal", 5, kBold, kTotalBlue, "", "", ""},
    {kEstoque, "Total 40 000", 0, "Label20", "estoque40", 10, kBold, kBlack, "", "", ""},
    {kInadimplencia, "Cheques", 1, "Label29", "inadimplenciaCheques", 10, kPlain, kBlack, "", "", ""},
    {kInadimplencia, "Duplicatas", 1, "Label28", "inadimplenciaDuplicatas", 10, kPlain, kBlack, "", "", ""},
    {kInadimplencia, "Promissórias", 1, "Label27", "inadimplenciaPromissorias", 10, kPlain, kBlack, "", "",
     ""},
    {kInadimplencia, "Total Geral", 0, "Label26", "inadimplenciaTotal", 5, kBold | kUnderlined, kLightBlue,
     "", "", "BalInadimplencia"},
    {kInadimplencia, "Receb. no Mês", 0, "Label25", "inadimplenciaRecebido", 10, kBold, kBlack, "", "", ""},
    {kInadimplencia, "Saldo Geral", 0, "Label24", "inadimplenciaSaldoGeral", 5, kBold, kLightBlue, "", "",
     ""},
    {kInadimplencia, "Últ. 6 meses", 0, "Label23", "inadimplenciaUltAno", 10, kBold, kBlack, "", "", ""},
    {kLotes, "Mês Corrente", 0, "Label30", "lotesPedEnviados", 10, kBold | kUnderlined, kBlack, "", "",
     "BalPedidosEnviados"},
    {kLotes, "Loja", 1, "Label31", "pedEnviados", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "40 000", 1, "Label32", "pedEnviados40", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Dif. Preços", 0, "Label33", "lotesPedEnviadosDif", 10, kBold, kBlack, "", "", ""},
    {kLotes, "Loja", 1, "Label34", "pedEnviadosDiferenca", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "40 000", 1, "Label35", "pedEnviados40Diferenca", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Mês Anterior", 0, "Label36", "lotesPedEnviadosAnterior", 10, kBold | kUnderlined, kBlack, "",
     "", "BalPedidosPendentes"},
    {kLotes, "Loja", 1, "Label37", "pedPendentes", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "40 000", 1, "Label38", "pedEnviados40Anterior", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Dif. Preços", 0, "Label39", "lotesPedPendentesDif", 10, kBold, kBlack, "", "", ""},
    {kLotes, "Loja", 1, "Label40", "pedPendentesDiferenca", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "40 000", 1, "Label41", "pedEnviados40DiferencaAnterior", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "SubTotal", 0, "Label42", "lotesSubtol", 10, kBold, kBlack, "", "", ""},
    {kLotes, "Transferências", 0, "Label43", "lotesTransferencias", 10, kBold | kUnderlined, kBlack, "", "",
     "BalTransferencias"},
    {kLotes, "Dif. Preços", 1, "Label44", "transferenciasDif", 10, kBold, kBlack, "", "", ""},
    {kLotes, "Transf. Pendêntes", 0, "Label45", "transferenciasPendentes", 10, kBold, kBlack, "", "", ""},
    {kLotes, "Dif. Preços", 1, "Label46", "transferenciasPendentesDif", 10, kBold, kBlack, "", "", ""},
    {kLotes, "SubTotal", 0, "Label47", "lotesSubtotalTransf", 10, kBold, kBlack, "", "", ""},
    {kLotes, "Corvélo", 1, "Label48", "transfCorvelo", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Nardeli", 1, "Label49", "transfNardeli", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Olvira", 1, "Label51", "transfOlvira", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Tavessa", 1, "Label50", "transfTavessa", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "CA-Tavessa", 1, "Label145", "transfCaTavessa", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Alvedo", 1, "Label55", "transfAlvedo", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Velocasa", 1, "Label54", "transfVelocasa", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Ciclarte", 1, "Label53", "transfCiclarte", 10, kPlain, kBlack, "", "", ""},
    {kLotes, "Total Geral", 0, "Label52", "lotesTotalGeral", 5, kBold, kTotalBlue, "", "", ""},
    {kOutros, "Investimentos", 0, "Label58", "outrosInvestimentos", 10, kPlain, kBlack, "", "", ""},
    {kOutros, "Trocas", 0, "Label57", "outrosTrocas", 10, kPlain, kBlack, "", "", ""},
    {kOutros, "Despesas (NÃO)", 0, "Label56", "outrosDespesasNao", 10, kBold, kBlack, "", "", ""},
    {kContasReceber, "Cheques", 0, "Label80", "chTotal", 10, kBold, kBlack, "", "", ""},
    {kContasReceber, "A Vencer", 1, "Label79", "chVencer", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Sem Fundo", 1, "Label78", "chSemFundo", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Vencidos", 1, "Label77", "chVencido", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Duplicatas", 0, "Label76", "dpTotal", 10, kBold, kBlack, "", "", ""},
    {kContasReceber, "A Vencer", 1, "Label75", "dpVencer", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Vencidas", 1, "Label74", "dpVencido", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Promissórias", 0, "Label73", "prTotal", 10, kBold, kBlack, "", "", ""},
    {kContasReceber, "A Vencer", 1, "Label72", "prVencer", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Vencidas", 1, "Label71", "prVencido", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Grupo", 0, "Label70", "grupoTotal", 10, kBold, kBlack, "", "", ""},
    {kContasReceber, "Corvélo", 1, "Label69", "grupoCorvelo", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Nardeli", 1, "Label68", "grupoNardeli", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Olvira", 1, "Label67", "grupoOlvira", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Tavessa", 1, "Label66", "grupoTavessa", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "CA-Tavessa", 1, "Label146", "grupoCaTavessa", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Alvedo", 1, "Label65", "grupoAlvedo", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Velocasa", 1, "Label64", "grupoOvedra", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Ciclarte", 1, "Label63", "grupoCiclarte", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Cartão de Crédito", 0, "Label62", "cartaoCredito", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Vales", 0, "Label61", "vales", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Outros", 0, "Label60", "outros", 10, kPlain, kBlack, "", "", ""},
    {kContasReceber, "Total Geral", 0, "Label59", "receberTotal", 5, kBold | kUnderlined, kTotalBlue, "", "",
     "BalContasReceber"},
    {kMovimento, "Caixa", 1, "Label82", "caixaDinheiro", 10, kPlain, kBlack, "", "", ""},
    {kMovimento, "Banco", 1, "Label81", "caixaBanco", 10, kPlain, kBlack, "", "", ""},
    {kMovimento, "Total Geral", 0, "Label83", "caixaTotal", 5, kBold | kUnderlined, kTotalBlue, "", "",
     "BalMovimento"},
    {kMovimento, "Antecipado", 0, "Label84", "caixaAntecipado", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Fornecedor", 0, "Label99", "pagarFornecedor", 10, kUnderlined, kBlack, "", "",
     "BalPagarFornecedor"},
    {kContasPagar, "Outros", 0, "Label98", "pagarOutros", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Grupo", 0, "Label97", "pagarGrupo", 10, kBold, kBlack, "", "", ""},
    {kContasPagar, "Corvélo", 1, "Label96", "pagarCorvelo", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Nardeli", 1, "Label95", "pagarNardeli", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Olvira", 1, "Label94", "pagarOlvira", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Tavessa", 1, "Label93", "pagarTavessa", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "CA-Tavessa", 1, "Label147", "pagarCaTavessa", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Alvedo", 1, "Label92", "pagarAlvedo", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Velocasa", 1, "Label91", "pagarVelocasa", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Ciclarte", 1, "Label90", "pagarCiclarte", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Cartão de Crédito", 0, "Label89", "pagarCartoes", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Empréstimos", 0, "Label88", "pagarEmprestimos", 10, kBold, kBlack, "", "", ""},
    {kContasPagar, "Particular", 1, "Label87", "pagarParticular", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Banco", 1, "Label86", "pagarBanco", 10, kPlain, kBlack, "", "", ""},
    {kContasPagar, "Total Geral", 0, "Label85", "pagarTotalGeral", 5, kBold | kUnderlined, kTotalBlue, "", "",
     "BalContasPagar"},
    {kFaturamento, "Bicicleta", 0, "Label100", "faturamentoBike", 10, kBold, kBlack, "lf1",
     "perFaturamentoBike", ""},
    {kFaturamento, "Peças", 1, "Label101", "faturamentoPecasBike", 10, kPlain, kBlack, "lf2",
     "perFaturamentoPecasBike", ""},
    {kFaturamento, "Borrachas", 1, "Label102", "faturamentoBorrachasBike", 10, kPlain, kBlack, "lf3",
     "perFaturamentoBorrachasBike", ""},
    {kFaturamento, "Moto", 0, "Label103", "faturamentoMoto", 10, kBold, kBlack, "lf4", "perFaturamentoMoto",
     ""},
    {kFaturamento, "Peças", 1, "Label104", "faturamentoPecasMoto", 10, kPlain, kBlack, "lf5",
     "perFaturamentoPecasMoto", ""},
    {kFaturamento, "Borrachas", 1, "Label105", "faturamentoBorrachasMoto", 10, kPlain, kBlack, "lf6",
     "perFaturamentoBorrachasMoto", ""},
    {kFaturamento, "Total Loja", 0, "Label106", "faturamentoLoja", 10, kBold | kUnderlined, kBlack, "", "",
     "BalFaturamento"},
    {kFaturamento, "Total 40 000", 0, "Label107", "faturamento40", 10, kBold, kBlack, "", "", ""},
    {kFaturamento, "Transferências", 0, "Label139", "faturamentoDevolucoes", 10, kBold, kBlack, "", "", ""},
    {kFaturamento, "Total Geral", 0, "Label108", "faturamentoTotalGeral", 5, kBold, kTotalBlue, "lf7",
     "perFaturamentoTotalGeral", ""},
    {kFaturamento, "Normal", 1, "Label109", "faturamentoNo", 10, kBold, kBlack, "lf8", "perFaturamentoNo",
     ""},
    {kFaturamento, "40 000", 1, "Label110", "faturamento40", 10, kBold, kBlack, "lf9", "perFaturamento40",
     ""},
    {kFaturamento, "50 000", 1, "Label111", "faturamento50", 10, kBold, kBlack, "lf10", "perFaturamento50",
     ""},
    {kFaturamento, "70 000", 1, "Label112", "faturamento70", 10, kBold, kBlack, "lf11", "perFaturamento70",
     ""},
    {kFaturamento, "80 000", 1, "Label113", "faturamento80", 10, kBold, kBlack, "lf12", "perFaturamento80",
     ""},
    {kSaldoGeral, "Capital Giro", 0, "Label114", "saldoGeral", 10, kPlain, kBlack, "", "", ""},
    {kSaldoGeral, "Patrimônio", 0, "Label148", "saldoPatrimonio", 10, kPlain, kBlack, "", "", ""},
    {kSaldoGeral, "Total Geral", 0, "Label149", "saldoTotal", 5, kBold | kUnderlined, kTotalBlue, "", "",
     "BalContasPagar"},
    {kSaldoGeral, "Endividamento", 0, "Label115", "saldoEndividadmento", 10, kItalic, kBlack, "", "", ""},
    {kSaldos, "Líquido", 0, "Label116", "saldoLiquido", 10, kBold | kUnderlined, kBlack, "sa1",
     "perSaldoLiquido", "BalSaldoLiquido"},
    {kSaldos, "Crédito", 0, "Label117", "saldoCredito", 10, kUnderlined, kBlack, "sa2", "perSaldoCredito",
     "BalSaldoCredito"},
    {kSaldos, "Juros", 0, "Label118", "saldoJuros", 10, kPlain, kBlack, "sa3", "perSaldoJuros", ""},
    {kSaldos, "Rend. Aplicações", 0, "Label119", "saldoRendAplicacoes", 10, kBold, kBlack, "sa4",
     "perSaldoRendAplicacoes", ""},
    {kSaldos, "Despesas", 0, "Label120", "saldoDespesasSim", 10, kUnderlined, kBlack, "sa5",
     "perSaldoDespesasSim", "BalDespesasGeral"},
    {kSaldos, "Perdido", 0, "Label121", "saldoPerdido", 10, kUnderlined, kBlack, "sa6", "perSaldoPerdido",
     "BalPerdidos"},
    {kSaldos, "Dif. de Estoque", 0, "Label122", "saldoDifEstoque", 10, kBold, kBlack, "", "", ""},
    {kSaldos, "Acertos Caixa", 0, "Label123", "saldoAcertoCaixa", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "Merc. Avariadas", 0, "Label124", "saldoMercadoriaAvariada", 10, kPlain, kBlack, "sa7",
     "perSaldoMercadoriaAvariada", ""},
    {kSaldos, "Crédito", 1, "Label125", "saldoTotalCredito", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "Débito", 1, "Label126", "saldoTotalDebito", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "SubTotal", 0, "Label127", "saldoSubTotal", 10, kBold, kBlack, "sa8", "perSaldoSubTotal", ""},
    {kSaldos, "Inadimplência", 0, "Label128", "saldoInadimplencia", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "Lucro", 0, "Label129", "saldoLucro", 10, kPlain, kBlack, "sa9", "perSaldoLucro", ""},
    {kSaldos, "Despesas Futura", 0, "Label130", "saldoDespesaFuturo", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "Imposto Futuro", 0, "Label131", "saldoImpostoFuturo", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "Impostos", 0, "Label132", "saldoImpostos", 10, kBold, kBlack, "", "", ""},
    {kSaldos, "Créd. Merc.", 1, "Label133", "saldoCredImpMercadorias", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "Déb. Merc.", 1, "Label134", "saldoDebImpMercadorias", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "Total Frete", 0, "Label135", "saldoFrete", 10, kBold, kBlack, "", "", ""},
    {kSaldos, "Frete (+)", 1, "Label136", "saldoFreteMais", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "Frete (-)", 1, "Label137", "saldoFreteMenos", 10, kPlain, kBlack, "", "", ""},
    {kSaldos, "Total Geral", 0, "Label138", "saldoTotalGeral", 10, kBold, kTotalBlue, "", "", ""},
}};

// Row positions and section tops, worked out once from the tables.
struct Geometry {
    // Indexed by section id and measured from the top of the section's picture, not from the top
    // of the panel.
    std::array<int, kSectionCount> sectionTop{};
    // Zero-based within the row's own section: table index 23, the "Cheques" of Inadimplência, is
    // the first row of that section and gets 0.
    std::array<int, kPanelRowCount> rowPosition{};
    // Indexed like kRows and also measured from the top of the picture, so the free function
    // rowTop still has to add the picture's own top.
    std::array<int, kPanelRowCount> rowTop{};

    // Works in three passes whose order matters. The first numbers the rows and counts them per
    // section, the second needs those counts to know how far a section pushes down the next one in
    // its picture, and the third needs the finished section tops to place the rows.
    Geometry() {
        std::array<int, kSectionCount> rowCount{};
        // A row takes its section's count before it is raised, so numbering starts at 0 and the
        // loop ends with the totals in rowCount: 23 for Estoque, 7 for Inadimplência. The rows of
        // a section need not be adjacent in the table for this.
        for (std::size_t i = 0; i < kRows.size(); ++i)
            rowPosition[i] = rowCount[std::size_t(kRows[i].section)]++;
        // Sections stack inside their picture in table order.
        std::array<int, 6> next{};
        // In picture 0, Estoque is placed at 0 and moves next[0] on to kHeadingHeight + 23 *
        // kRowHeight + kSectionGap, which becomes the top of Inadimplência. Sections of other
        // pictures in between would not disturb this, because each picture has its own running
        // top.
        for (const PanelSection& s : kSections) {
            // Indexes next without a range check, so a section's picture number has to stay within
            // 0 to 5.
            const std::size_t p = std::size_t(s.picture);
            sectionTop[std::size_t(s.id)] = next[p];
            // The gap is also added after the last section of a picture, where nothing reads the
            // running top any more.
            next[p] += kHeadingHeight + rowCount[std::size_t(s.id)] * kRowHeight + kSectionGap;
        }
        // A row starts below its section's heading. Label100, the first row of Faturamento, gets 0
        // + kHeadingHeight + 0, and Label101 below it one kRowHeight more.
        for (std::size_t i = 0; i < kRows.size(); ++i)
            rowTop[i] =
                sectionTop[std::size_t(kRows[i].section)] + kHeadingHeight + rowPosition[i] * kRowHeight;
    }
};

// Builds the geometry on the first call and returns the same object afterwards. C++ initialises a
// local static once even when several threads arrive together, and since the object is constant,
// later reads need no lock.
const Geometry& geometry() {
    static const Geometry g;
    return g;
}

} // namespace

// The order is the numbering used by the sections' picture member and by drawSectionPicture, which
// takes an index into this span.
std::span<const PanelPicture, 6> panelPictures() {
    return kPictures;
}

// Comes in stacking order. Whoever indexes the span by a section id relies, as rowTop does, on the
// table following the numeric order of the ids.
std::span<const PanelSection, kSectionCount> panelSections() {
    return kSections;
}

// The position in this span is the row number that the functions below take. The window pairs
// entry i with figure label i when it connects the detail links, so callers must not sort or
// filter a copy and keep using its positions.
std::span<const PanelRow, kPanelRowCount> panelRows() {
    return kRows;
}

// Searches from the first row and compares exactly, with case: "Label3" gives 0, "label3" gives
// -1. Percentage labels such as "lf1" are a separate column and are not found either. Test the
// result before using it as a row number, because the position functions raise on -1.
int panelRowOfLabel(std::string_view label) {
    const auto it =
        std::find_if(kRows.begin(), kRows.end(), [&](const PanelRow& r) { return r.label == label; });
    return it == kRows.end() ? -1 : int(it - kRows.begin());
}

// Gives the top of the section's heading inside its picture. This is 0 for the first section of a
// picture, such as Lotes, and larger for one stacked below, such as Outros. An id beyond the table
// raises std::out_of_range.
int sectionTop(PanelSectionId section) {
    return geometry().sectionTop.at(std::size_t(section));
}

// Gives 0 for the first row below a heading, whatever the row's index in the whole table. A
// negative row becomes a very large std::size_t, so at() raises std::out_of_range for it just as
// for 145 and above.
int rowPositionInSection(int row) {
    return geometry().rowPosition.at(std::size_t(row));
}

// Relative to the picture, and so the measure for drawing into the picture's own image; a widget
// placed on the panel needs rowTop instead. It raises on a bad row number like
// rowPositionInSection.
int rowTopInPicture(int row) {
    return geometry().rowTop.at(std::size_t(row));
}

// Adds the top of the row's picture to its place inside that picture. Label100 belongs to
// Faturamento in picture 4, whose top is 324, so it gets 324 + kHeadingHeight; Label114 opens
// picture 5 and gets 1 + kHeadingHeight.
int rowTop(int row) {
    // The checked access stops a bad row number here, before the unchecked lookups of section and
    // picture on the next line.
    const PanelRow& r = kRows.at(std::size_t(row));
    return kPictures[std::size_t(kSections[std::size_t(r.section)].picture)].top + rowTopInPicture(row);
}

} // namespace sorvane
