/*
 * Holds the panel's layout as constant tables and derives vertical positions from them. Rows name
 * their section by id, sections name their picture by index, and Geometry follows these links once
 * to count rows, stack sections and place each row. The functions after it hand out views of the
 * tables, find a row by label or a detail member by field, and read the computed positions. A row
 * number is an index into kRows throughout, so the order of the tables is part of their meaning.
 */
#include "dashboard/model/PanelTable.h"

#include <algorithm>

namespace sorvane {

namespace {

// Sections refer to these entries by index, so moving one sends its sections to another picture.
// The number inside a name is not the index: Image3 sits at index 3, but Image5 at 4 and Image2 at
// 0. The count of six is repeated in the return type of panelPictures and in the stacking array of
// Geometry, so an added picture needs all three changed.
constexpr std::array<PanelPicture, 6> kPictures{{
    {"Image2", 8, 0, 229, 598, 228, 0},
    {"Image4", 236, 1, 231, 603, 457, 0},
    {"Image6", 462, 1, 232, 556, 682, 0},
    {"Image3", 689, 1, 229, 323, 908, 0},
    {"Image5", 689, 324, 229, 295, 908, 822},
    {"Image7", 916, 1, 229, 556, 1137, 1046},
}};

// These colours serve only the section table below. The rows take theirs from constants shared
// with other code.
constexpr Rgb kDarkGreen{0, 97, 48};
// Used by two sections, Inadimplência and Contas a Pagar, so a change shows in both. It is
// separate from the kRed that marks negative figures.
constexpr Rgb kHeadingRed{192, 0, 0};
constexpr Rgb kDarkBlue{31, 56, 120};
constexpr Rgb kDarkGrey{89, 89, 89};
constexpr Rgb kBrown{128, 64, 0};
constexpr Rgb kBlue{0, 112, 192};
constexpr Rgb kDarkSlate{47, 79, 79};
constexpr Rgb kOrange{226, 107, 10};
constexpr Rgb kPurple{112, 48, 160};

// Order matters twice. rowTop indexes this table directly with a row's section id, so each entry
// must stand at the position equal to its id's value; and sections that share a picture are
// stacked in the order they have here. Estoque comes before Inadimplência in picture 0, for
// example, and Saldo Geral before Saldos in picture 5. The number after the caption is the index
// into kPictures.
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

// The position of an entry is its row number for the figures, the geometry and the label lookup,
// and the order of rows within a section is their order on screen. Captions and fields repeat:
// "Moto" occurs several times, and faturamento40 feeds both row 110 and row 114, the second with a
// percentage. The label is what identifies a row. Rows with a percentage must keep their relative
// order, since the percentages are packed in it. Extra entries do not compile, but missing ones
// would be filled with empty rows at the end, so kPanelRowCount has to follow each change.
constexpr std::array<PanelRow, kPanelRowCount> kRows{{
    {kEstoque, "Entradas", 0, "Label3", "estoqueEntradas", 10, kUnderlined, kBlack, "", "", "BalEntradas",
     "Memo27", "", false},
    {kEstoque, "Moto", 1, "Label140", "estoqueEntradasMoto", 10, kPlain, kBlack, "", "", "BalEntradas",
     "Memo222", "", true},
    {kEstoque, "Bike", 1, "Label142", "estoqueEntradasBike", 10, kPlain, kBlack, "", "", "BalEntradas",
     "Memo223", "", true},
    {kEstoque, "Ajustes", 0, "Label5", "estoqueAjustes", 10, kUnderlined, kBlack, "", "", "BalAjustes",
     "Memo28", "", false},
    {kEstoque, "Devoluções", 0, "Label7", "estoqueDevolucoes", 10, kUnderlined, kBlack, "", "",
     "BalDevolucoes", "Memo29", "", false},
    {kEstoque, "Vendas", 0, "Label6", "estoqueVendas", 10, kBold | kUnderlined, kBlack, "", "", "BalVendas",
     "Memo30", "", false},
    {kEstoque, "Loja", 1, "Label11", "estoqueVendasLoja", 10, kPlain, kBlack, "", "", "", "Memo31", "",
     false},
    {kEstoque, "Moto", 2, "Label143", "estoqueVendasLojaMoto", 10, kItalic, kBlack, "", "", "BalEntradas",
     "Memo226", "", true},
    {kEstoque, "Bike", 2, "Label144", "estoqueVendasLojaBike", 10, kItalic, kBlack, "", "", "BalEntradas",
     "Memo227", "", true},
    {kEstoque, "40 000", 1, "Label10", "estoqueVendas40", 10, kPlain, kBlack, "", "", "", "Memo32", "",
     false},
    {kEstoque, "Transferências", 0, "Label9", "estoqueTransferencias", 10, kUnderlined, kBlack, "", "",
     "BalEstoqueTransferencias", "Memo33", "", false},
    {kEstoque, "Trocas", 0, "Label8", "estoqueTrocas", 10, kUnderlined, kBlack, "", "", "BalTrocas", "Memo34",
     "", false},
    {kEstoque, "Cálculos", 0, "Label15", "estoqueCalculos", 10, kUnderlined, kBlack, "", "", "BalCalculos",
     "Memo35", "", false},
    {kEstoque, "Merc. Avariadas", 0, "Label14", "saldoMercadoriaAvariada", 10, kUnderlined, kBlack, "", "",
     "BalAvarias", "Memo36", "", false},
    {kEstoque, "SubTotal", 0, "Label13", "estoqueSubTotal", 10, kBold, kBlack, "", "", "", "Memo37", "",
     false},
    {kEstoque, "Bicicleta", 0, "Label12", "estoqueBike", 10, kBold, kBlack, "", "", "", "Memo38", "", false},
    {kEstoque, "Peças", 1, "Label19", "estoqueBikePecas", 10, kPlain, kBlack, "", "", "", "Memo39", "",
     false},
    {kEstoque, "Borrachas", 1, "Label18", "estoqueBikeBorrachas", 10, kPlain, kBlack, "", "", "", "Memo40",
     "", false},
    {kEstoque, "Moto", 0, "Label17", "estoqueMoto", 10, kBold, kBlack, "", "", "", "Memo41", "", false},
    {kEstoque, "Peças", 1, "Label16", "estoqueMotoPecas", 10, kPlain, kBlack, "", "", "", "Memo181", "",
     false},
    {kEstoque, "Borrachas", 1, "Label22", "estoqueMotoBorrachas", 10, kPlain, kBlack, "", "", "", "Memo43",
     "", false},
    {kEstoque, "Total Geral", 0, "Label21", "estoqueTotal", 5, kBold, kTotalBlue, "", "", "", "Memo46", "",
     false},
    {kEstoque, "Total 40 000", 0, "Label20", "estoque40", 10, kBold, kBlack, "", "", "", "Memo45", "", false},
    {kInadimplencia, "Cheques", 1, "Label29", "inadimplenciaCheques", 10, kPlain, kBlack, "", "", "",
     "Memo58", "", false},
    {kInadimplencia, "Duplicatas", 1, "Label28", "inadimplenciaDuplicatas", 10, kPlain, kBlack, "", "", "",
     "Memo59", "", false},
    {kInadimplencia, "Promissórias", 1, "Label27", "inadimplenciaPromissorias", 10, kPlain, kBlack, "", "",
     "", "Memo60", "", false},
    {kInadimplencia, "Total Geral", 0, "Label26", "inadimplenciaTotal", 5, kBold | kUnderlined, kLightBlue,
     "", "", "BalInadimplencia", "Memo61", "", false},
    {kInadimplencia, "Receb. no Mês", 0, "Label25", "inadimplenciaRecebido", 10, kBold, kBlack, "", "", "",
     "Memo62", "", false},
    {kInadimplencia, "Saldo Geral", 0, "Label24", "inadimplenciaSaldoGeral", 5, kBold, kLightBlue, "", "", "",
     "Memo63", "", false},
    {kInadimplencia, "Últ. 6 meses", 0, "Label23", "inadimplenciaUltAno", 10, kBold, kBlack, "", "", "",
     "Memo64", "", false},
    {kLotes, "Mês Corrente", 0, "Label30", "lotesPedEnviados", 10, kBold | kUnderlined, kBlack, "", "",
     "BalPedidosEnviados", "L1", "", false},
    {kLotes, "Loja", 1, "Label31", "pedEnviados", 10, kPlain, kBlack, "", "", "", "L2", "", false},
    {kLotes, "40 000", 1, "Label32", "pedEnviados40", 10, kPlain, kBlack, "", "", "", "L3", "", false},
    {kLotes, "Dif. Preços", 0, "Label33", "lotesPedEnviadosDif", 10, kBold, kBlack, "", "", "", "L4", "",
     false},
    {kLotes, "Loja", 1, "Label34", "pedEnviadosDiferenca", 10, kPlain, kBlack, "", "", "", "L5", "", false},
    {kLotes, "40 000", 1, "Label35", "pedEnviados40Diferenca", 10, kPlain, kBlack, "", "", "", "L6", "",
     false},
    {kLotes, "Mês Anterior", 0, "Label36", "lotesPedEnviadosAnterior", 10, kBold | kUnderlined, kBlack, "",
     "", "BalPedidosPendentes", "L7", "", false},
    {kLotes, "Loja", 1, "Label37", "pedPendentes", 10, kPlain, kBlack, "", "", "", "L8", "", false},
    {kLotes, "40 000", 1, "Label38", "pedEnviados40Anterior", 10, kPlain, kBlack, "", "", "", "L9", "",
     false},
    {kLotes, "Dif. Preços", 0, "Label39", "lotesPedPendentesDif", 10, kBold, kBlack, "", "", "", "L10", "",
     false},
    {kLotes, "Loja", 1, "Label40", "pedPendentesDiferenca", 10, kPlain, kBlack, "", "", "", "L11", "", false},
    {kLotes, "40 000", 1, "Label41", "pedEnviados40DiferencaAnterior", 10, kPlain, kBlack, "", "", "", "L12",
     "", false},
    {kLotes, "SubTotal", 0, "Label42", "lotesSubtol", 10, kBold, kBlack, "", "", "", "L13", "", false},
    {kLotes, "Transferências", 0, "Label43", "lotesTransferencias", 10, kBold | kUnderlined, kBlack, "", "",
     "BalTransferencias", "L14", "", false},
    {kLotes, "Dif. Preços", 1, "Label44", "transferenciasDif", 10, kBold, kBlack, "", "", "", "L15", "",
     false},
    {kLotes, "Transf. Pendêntes", 0, "Label45", "transferenciasPendentes", 10, kBold, kBlack, "", "", "",
     "L16", "", false},
    {kLotes, "Dif. Preços", 1, "Label46", "transferenciasPendentesDif", 10, kBold, kBlack, "", "", "", "L17",
     "", false},
    {kLotes, "SubTotal", 0, "Label47", "lotesSubtotalTransf", 10, kBold, kBlack, "", "", "", "L18", "",
     false},
    {kLotes, "Corvélo", 1, "Label48", "transfCorvelo", 10, kPlain, kBlack, "", "", "", "L19", "", false},
    {kLotes, "Nardeli", 1, "Label49", "transfNardeli", 10, kPlain, kBlack, "", "", "", "L20", "", false},
    {kLotes, "Olvira", 1, "Label51", "transfOlvira", 10, kPlain, kBlack, "", "", "", "L21", "", false},
    {kLotes, "Tavessa", 1, "Label50", "transfTavessa", 10, kPlain, kBlack, "", "", "", "L22", "", false},
    {kLotes, "CA-Tavessa", 1, "Label145", "transfCaTavessa", 10, kPlain, kBlack, "", "", "", "L27", "",
     false},
    {kLotes, "Alvedo", 1, "Label55", "transfAlvedo", 10, kPlain, kBlack, "", "", "", "L23", "", false},
    {kLotes, "Velocasa", 1, "Label54", "transfVelocasa", 10, kPlain, kBlack, "", "", "", "L24", "", false},
    {kLotes, "Ciclarte", 1, "Label53", "transfCiclarte", 10, kPlain, kBlack, "", "", "", "L25", "", false},
    {kLotes, "Total Geral", 0, "Label52", "lotesTotalGeral", 5, kBold, kTotalBlue, "", "", "", "L26", "",
     false},
    {kOutros, "Investimentos", 0, "Label58", "outrosInvestimentos", 10, kPlain, kBlack, "", "", "", "Memo91",
     "", false},
    {kOutros, "Trocas", 0, "Label57", "outrosTrocas", 10, kPlain, kBlack, "", "", "", "Memo92", "", false},
    {kOutros, "Despesas (NÃO)", 0, "Label56", "outrosDespesasNao", 10, kBold, kBlack, "", "", "", "Memo93",
     "", false},
    {kContasReceber, "Cheques", 0, "Label80", "chTotal", 10, kBold, kBlack, "", "", "", "R1", "", false},
    {kContasReceber, "A Vencer", 1, "Label79", "chVencer", 10, kPlain, kBlack, "", "", "", "R2", "", false},
    {kContasReceber, "Sem Fundo", 1, "Label78", "chSemFundo", 10, kPlain, kBlack, "", "", "", "R3", "",
     false},
    {kContasReceber, "Vencidos", 1, "Label77", "chVencido", 10, kPlain, kBlack, "", "", "", "R4", "", false},
    {kContasReceber, "Duplicatas", 0, "Label76", "dpTotal", 10, kBold, kBlack, "", "", "", "R5", "", false},
    {kContasReceber, "A Vencer", 1, "Label75", "dpVencer", 10, kPlain, kBlack, "", "", "", "R6", "", false},
    {kContasReceber, "Vencidas", 1, "Label74", "dpVencido", 10, kPlain, kBlack, "", "", "", "R7", "", false},
    {kContasReceber, "Promissórias", 0, "Label73", "prTotal", 10, kBold, kBlack, "", "", "", "R8", "", false},
    {kContasReceber, "A Vencer", 1, "Label72", "prVencer", 10, kPlain, kBlack, "", "", "", "R9", "", false},
    {kContasReceber, "Vencidas", 1, "Label71", "prVencido", 10, kPlain, kBlack, "", "", "", "R10", "", false},
    {kContasReceber, "Grupo", 0, "Label70", "grupoTotal", 10, kBold, kBlack, "", "", "", "R11", "", false},
    {kContasReceber, "Corvélo", 1, "Label69", "grupoCorvelo", 10, kPlain, kBlack, "", "", "", "R12", "",
     false},
    {kContasReceber, "Nardeli", 1, "Label68", "grupoNardeli", 10, kPlain, kBlack, "", "", "", "R13", "",
     false},
    {kContasReceber, "Olvira", 1, "Label67", "grupoOlvira", 10, kPlain, kBlack, "", "", "", "R14", "", false},
    {kContasReceber, "Tavessa", 1, "Label66", "grupoTavessa", 10, kPlain, kBlack, "", "", "", "R15", "",
     false},
    {kContasReceber, "CA-Tavessa", 1, "Label146", "grupoCaTavessa", 10, kPlain, kBlack, "", "", "", "R24", "",
     false},
    {kContasReceber, "Alvedo", 1, "Label65", "grupoAlvedo", 10, kPlain, kBlack, "", "", "", "R16", "", false},
    {kContasReceber, "Velocasa", 1, "Label64", "grupoOvedra", 10, kPlain, kBlack, "", "", "", "R17", "",
     false},
    {kContasReceber, "Ciclarte", 1, "Label63", "grupoCiclarte", 10, kPlain, kBlack, "", "", "", "R18", "",
     false},
    {kContasReceber, "Cartão de Crédito", 0, "Label62", "cartaoCredito", 10, kPlain, kBlack, "", "", "",
     "R19", "", false},
    {kContasReceber, "Vales", 0, "Label61", "vales", 10, kPlain, kBlack, "", "", "", "R20", "", false},
    {kContasReceber, "Outros", 0, "Label60", "outros", 10, kPlain, kBlack, "", "", "", "R21", "", false},
    {kContasReceber, "Total Geral", 0, "Label59", "receberTotal", 5, kBold | kUnderlined, kTotalBlue, "", "",
     "BalContasReceber", "R22", "", false},
    {kMovimento, "Caixa", 1, "Label82", "caixaDinheiro", 10, kPlain, kBlack, "", "", "", "C1", "", false},
    {kMovimento, "Banco", 1, "Label81", "caixaBanco", 10, kPlain, kBlack, "", "", "", "C2", "", false},
    {kMovimento, "Total Geral", 0, "Label83", "caixaTotal", 5, kBold | kUnderlined, kTotalBlue, "", "",
     "BalMovimento", "C3", "", false},
    {kMovimento, "Antecipado", 0, "Label84", "caixaAntecipado", 10, kPlain, kBlack, "", "", "", "C4", "",
     false},
    {kContasPagar, "Fornecedor", 0, "Label99", "pagarFornecedor", 10, kUnderlined, kBlack, "", "",
     "BalPagarFornecedor", "P1", "", false},
    {kContasPagar, "Outros", 0, "Label98", "pagarOutros", 10, kPlain, kBlack, "", "", "", "P2", "", false},
    {kContasPagar, "Grupo", 0, "Label97", "pagarGrupo", 10, kBold, kBlack, "", "", "", "P3", "", false},
    {kContasPagar, "Corvélo", 1, "Label96", "pagarCorvelo", 10, kPlain, kBlack, "", "", "", "P4", "", false},
    {kContasPagar, "Nardeli", 1, "Label95", "pagarNardeli", 10, kPlain, kBlack, "", "", "", "P5", "", false},
    {kContasPagar, "Olvira", 1, "Label94", "pagarOlvira", 10, kPlain, kBlack, "", "", "", "P6", "", false},
    {kContasPagar, "Tavessa", 1, "Label93", "pagarTavessa", 10, kPlain, kBlack, "", "", "", "P7", "", false},
    {kContasPagar, "CA-Tavessa", 1, "Label147", "pagarCaTavessa", 10, kPlain, kBlack, "", "", "", "P16", "",
     false},
    {kContasPagar, "Alvedo", 1, "Label92", "pagarAlvedo", 10, kPlain, kBlack, "", "", "", "P8", "", false},
    {kContasPagar, "Velocasa", 1, "Label91", "pagarVelocasa", 10, kPlain, kBlack, "", "", "", "P9", "",
     false},
    {kContasPagar, "Ciclarte", 1, "Label90", "pagarCiclarte", 10, kPlain, kBlack, "", "", "", "P10", "",
     false},
    {kContasPagar, "Cartão de Crédito", 0, "Label89", "pagarCartoes", 10, kPlain, kBlack, "", "", "", "P11",
     "", false},
    {kContasPagar, "Empréstimos", 0, "Label88", "pagarEmprestimos", 10, kBold, kBlack, "", "", "", "P12", "",
     false},
    {kContasPagar, "Particular", 1, "Label87", "pagarParticular", 10, kPlain, kBlack, "", "", "", "P13", "",
     false},
    {kContasPagar, "Banco", 1, "Label86", "pagarBanco", 10, kPlain, kBlack, "", "", "", "P14", "", false},
    {kContasPagar, "Total Geral", 0, "Label85", "pagarTotalGeral", 5, kBold | kUnderlined, kTotalBlue, "", "",
     "BalContasPagar", "P15", "", false},
    {kFaturamento, "Bicicleta", 0, "Label100", "faturamentoBike", 10, kBold, kBlack, "lf1",
     "perFaturamentoBike", "", "F1", "PF1", true},
    {kFaturamento, "Peças", 1, "Label101", "faturamentoPecasBike", 10, kPlain, kBlack, "lf2",
     "perFaturamentoPecasBike", "", "F2", "PF2", true},
    {kFaturamento, "Borrachas", 1, "Label102", "faturamentoBorrachasBike", 10, kPlain, kBlack, "lf3",
     "perFaturamentoBorrachasBike", "", "F3", "PF3", true},
    {kFaturamento, "Moto", 0, "Label103", "faturamentoMoto", 10, kBold, kBlack, "lf4", "perFaturamentoMoto",
     "", "F4", "PF4", true},
    {kFaturamento, "Peças", 1, "Label104", "faturamentoPecasMoto", 10, kPlain, kBlack, "lf5",
     "perFaturamentoPecasMoto", "", "F5", "PF5", true},
    {kFaturamento, "Borrachas", 1, "Label105", "faturamentoBorrachasMoto", 10, kPlain, kBlack, "lf6",
     "perFaturamentoBorrachasMoto", "", "F6", "PF6", true},
    {kFaturamento, "Total Loja", 0, "Label106", "faturamentoLoja", 10, kBold | kUnderlined, kBlack, "", "",
     "BalFaturamento", "F7", "", true},
    {kFaturamento, "Total 40 000", 0, "Label107", "faturamento40", 10, kBold, kBlack, "", "", "", "F8", "",
     true},
    {kFaturamento, "Transferências", 0, "Label139", "faturamentoDevolucoes", 10, kBold, kBlack, "", "", "",
     "F9", "", true},
    {kFaturamento, "Total Geral", 0, "Label108", "faturamentoTotalGeral", 5, kBold, kTotalBlue, "lf7",
     "perFaturamentoTotalGeral", "", "F10", "PF7", true},
    {kFaturamento, "Normal", 1, "Label109", "faturamentoNo", 10, kBold, kBlack, "lf8", "perFaturamentoNo", "",
     "F11", "PF8", true},
    {kFaturamento, "40 000", 1, "Label110", "faturamento40", 10, kBold, kBlack, "lf9", "perFaturamento40", "",
     "F12", "PF9", true},
    {kFaturamento, "50 000", 1, "Label111", "faturamento50", 10, kBold, kBlack, "lf10", "perFaturamento50",
     "", "F13", "PF10", true},
    {kFaturamento, "70 000", 1, "Label112", "faturamento70", 10, kBold, kBlack, "lf11", "perFaturamento70",
     "", "F14", "PF11", true},
    {kFaturamento, "80 000", 1, "Label113", "faturamento80", 10, kBold, kBlack, "lf12", "perFaturamento80",
     "", "F15", "PF12", true},
    {kSaldoGeral, "Capital Giro", 0, "Label114", "saldoGeral", 10, kPlain, kBlack, "", "", "", "Memo155", "",
     false},
    {kSaldoGeral, "Patrimônio", 0, "Label148", "saldoPatrimonio", 10, kPlain, kBlack, "", "", "", "Memo156",
     "", false},
    {kSaldoGeral, "Total Geral", 0, "Label149", "saldoTotal", 5, kBold | kUnderlined, kTotalBlue, "", "",
     "BalContasPagar", "Memo237", "", false},
    {kSaldoGeral, "Endividamento", 0, "Label115", "saldoEndividadmento", 10, kItalic, kBlack, "", "", "",
     "Memo238", "", false},
    {kSaldos, "Líquido", 0, "Label116", "saldoLiquido", 10, kBold | kUnderlined, kBlack, "sa1",
     "perSaldoLiquido", "BalSaldoLiquido", "S1", "PS1", false},
    {kSaldos, "Crédito", 0, "Label117", "saldoCredito", 10, kUnderlined, kBlack, "sa2", "perSaldoCredito",
     "BalSaldoCredito", "S2", "PS2", false},
    {kSaldos, "Juros", 0, "Label118", "saldoJuros", 10, kPlain, kBlack, "sa3", "perSaldoJuros", "", "S3",
     "PS3", false},
    {kSaldos, "Rend. Aplicações", 0, "Label119", "saldoRendAplicacoes", 10, kBold, kBlack, "sa4",
     "perSaldoRendAplicacoes", "", "S4", "PS4", false},
    {kSaldos, "Despesas", 0, "Label120", "saldoDespesasSim", 10, kUnderlined, kBlack, "sa5",
     "perSaldoDespesasSim", "BalDespesasGeral", "S5", "PS5", false},
    {kSaldos, "Perdido", 0, "Label121", "saldoPerdido", 10, kUnderlined, kBlack, "sa6", "perSaldoPerdido",
     "BalPerdidos", "S6", "PS6", false},
    {kSaldos, "Dif. de Estoque", 0, "Label122", "saldoDifEstoque", 10, kBold, kBlack, "", "", "", "S7", "",
     false},
    {kSaldos, "Acertos Caixa", 0, "Label123", "saldoAcertoCaixa", 10, kPlain, kBlack, "", "", "", "S8", "",
     false},
    {kSaldos, "Merc. Avariadas", 0, "Label124", "saldoMercadoriaAvariada", 10, kPlain, kBlack, "sa7",
     "perSaldoMercadoriaAvariada", "", "S9", "PS7", false},
    {kSaldos, "Crédito", 1, "Label125", "saldoTotalCredito", 10, kPlain, kBlack, "", "", "", "S10", "",
     false},
    {kSaldos, "Débito", 1, "Label126", "saldoTotalDebito", 10, kPlain, kBlack, "", "", "", "S11", "", false},
    {kSaldos, "SubTotal", 0, "Label127", "saldoSubTotal", 10, kBold, kBlack, "sa8", "perSaldoSubTotal", "",
     "S12", "PS8", false},
    {kSaldos, "Inadimplência", 0, "Label128", "saldoInadimplencia", 10, kPlain, kBlack, "", "", "", "S13", "",
     false},
    {kSaldos, "Lucro", 0, "Label129", "saldoLucro", 10, kPlain, kBlack, "sa9", "perSaldoLucro", "", "S14",
     "PS9", false},
    {kSaldos, "Despesas Futura", 0, "Label130", "saldoDespesaFuturo", 10, kPlain, kBlack, "", "", "", "S15",
     "", false},
    {kSaldos, "Imposto Futuro", 0, "Label131", "saldoImpostoFuturo", 10, kPlain, kBlack, "", "", "", "S16",
     "", false},
    {kSaldos, "Impostos", 0, "Label132", "saldoImpostos", 10, kBold, kBlack, "", "", "", "S17", "", false},
    {kSaldos, "Créd. Merc.", 1, "Label133", "saldoCredImpMercadorias", 10, kPlain, kBlack, "", "", "", "S18",
     "", false},
    {kSaldos, "Déb. Merc.", 1, "Label134", "saldoDebImpMercadorias", 10, kPlain, kBlack, "", "", "", "S19",
     "", false},
    {kSaldos, "Total Frete", 0, "Label135", "saldoFrete", 10, kBold, kBlack, "", "", "", "S20", "", false},
    {kSaldos, "Frete (+)", 1, "Label136", "saldoFreteMais", 10, kPlain, kBlack, "", "", "", "S21", "", false},
    {kSaldos, "Frete (-)", 1, "Label137", "saldoFreteMenos", 10, kPlain, kBlack, "", "", "", "S22", "",
     false},
    {kSaldos, "Total Geral", 0, "Label138", "saldoTotalGeral", 10, kBold, kTotalBlue, "", "", "", "S23", "",
     false},
}};

// Row positions and section tops, worked out once from the tables.
struct Geometry {
    // Indexed by section id, not by place in a picture; measured from the top of the section's
    // picture.
    std::array<int, kSectionCount> sectionTop{};
    // Counts from 0 within the row's own section: row 26, the total of Inadimplência, has position
    // 3 because that section starts at row 23.
    std::array<int, kPanelRowCount> rowPosition{};
    // Measured from the top of the row's picture, with the section heading already added.
    std::array<int, kPanelRowCount> rowTop{};

    // Three passes that depend on each other. All rows are counted first, because a section's
    // height needs its full row count; the sections are stacked next; the rows are placed last,
    // because each needs the top of its section.
    Geometry() {
        std::array<int, kSectionCount> rowCount{};
        // The old count is the row's position and the increment makes room for the next one, so
        // after the loop rowCount holds the size of each section, such as 23 for Estoque and 7 for
        // Inadimplência. Rows of one section would be counted correctly even if they did not stand
        // together in the table.
        for (std::size_t i = 0; i < kRows.size(); ++i)
            rowPosition[i] = rowCount[std::size_t(kRows[i].section)]++;
        // Sections stack inside their picture in table order.
        std::array<int, 6> next{};
        for (const PanelSection& s : kSections) {
            const std::size_t p = std::size_t(s.picture);
            // The running height of a picture is the top of its next section, so the first section
            // of each picture starts at 0.
            sectionTop[std::size_t(s.id)] = next[p];
            // Adds the heading, the rows and the gap that separates this section from the next
            // one. In picture 0, Estoque starts at 0 and Inadimplência at kHeadingHeight + 23 *
            // kRowHeight + kSectionGap. The gap is added after the last section of a picture too,
            // where nothing reads it.
            next[p] += kHeadingHeight + rowCount[std::size_t(s.id)] * kRowHeight + kSectionGap;
        }
        // Row 26 has position 3 in Inadimplência, so it lands at the section's top plus one
        // heading and three rows: in total two headings, 26 rows and one gap below the top of
        // picture 0. Row 23, the first of that section, sits directly under its heading.
        for (std::size_t i = 0; i < kRows.size(); ++i)
            rowTop[i] =
                sectionTop[std::size_t(kRows[i].section)] + kHeadingHeight + rowPosition[i] * kRowHeight;
    }
};

// Built on the first call and kept for the rest of the run. The language makes this initialisation
// happen once even when several threads call it together, and the object is only read afterwards.
const Geometry& geometry() {
    static const Geometry g;
    return g;
}

} // namespace

// Like the two functions below, returns a view of a table with static storage: nothing is copied,
// the caller owns nothing and the view stays valid for the whole run. The length is part of the
// type, so a caller relying on another count fails to compile.
std::span<const PanelPicture, 6> panelPictures() {
    return kPictures;
}

std::span<const PanelSection, kSectionCount> panelSections() {
    return kSections;
}

// An index into this span is the row number that the position functions below expect, and the one
// that PanelFigures::figures uses for the same row.
std::span<const PanelRow, kPanelRowCount> panelRows() {
    return kRows;
}

// Linear search by exact, case-sensitive label: "Label3" gives 0 and "Label5" gives 3, since two
// rows stand between them. An unknown or empty label gives -1. Callers must test for that before
// indexing panelRows() with the result.
int panelRowOfLabel(std::string_view label) {
    const auto it =
        std::find_if(kRows.begin(), kRows.end(), [&](const PanelRow& r) { return r.label == label; });
    return it == kRows.end() ? -1 : int(it - kRows.begin());
}

namespace {

// The demo data's reconciliation: every figure that is the plain sum of its detail rows.
constexpr std::array<ReconciledLink, 22> kReconciledLinks{{
    {"estoqueEntradas", "total"},
    {"estoqueAjustes", "total"},
    {"estoqueDevolucoes", "total"},
    {"estoqueVendas", "total"},
    {"estoqueTransferencias", "total"},
    {"estoqueTrocas", "total"},
    {"estoqueCalculos", "fabricaDif"},
    {"saldoMercadoriaAvariada", "total"},
    {"inadimplenciaTotal", "valor"},
    {"lotesPedEnviados", "total"},
    {"lotesPedEnviadosAnterior", "total"},
    {"lotesTransferencias", "total"},
    {"receberTotal", "valor"},
    {"caixaTotal", "valor"},
    {"pagarFornecedor", "valor"},
    {"pagarTotalGeral", "valor"},
    {"saldoTotal", "valor"},
    {"faturamentoLoja", "total"},
    {"saldoLiquido", "totalLucro"},
    {"saldoCredito", "total"},
    {"saldoDespesasSim", "valor"},
    {"saldoPerdido", "valor"},
}};

} // namespace

// The length is not part of this type, unlike the tables above, so links can be added or removed
// without touching callers; the array's own count in its declaration still has to follow.
std::span<const ReconciledLink> reconciledLinks() {
    return kReconciledLinks;
}

// Names the detail column whose sum should equal the figure of `field`, or gives an empty view
// when there is none. For example, estoqueCalculos gives "fabricaDif" and estoqueEntradas gives
// "total". A row can open a detail and still have no member here: estoqueEntradasMoto opens
// BalEntradas but is absent from the list. The key is the field and not the row, so rows 13 and
// 130, which both show saldoMercadoriaAvariada, get the same answer.
std::string_view reconciledMember(std::string_view field) {
    const auto it = std::find_if(kReconciledLinks.begin(), kReconciledLinks.end(),
                                 [&](const ReconciledLink& l) { return l.field == field; });
    return it == kReconciledLinks.end() ? std::string_view() : it->member;
}

// Relative to the section's picture, so two sections in different pictures can both have top 0. A
// value outside the known sections raises std::out_of_range.
int sectionTop(PanelSectionId section) {
    return geometry().sectionTop.at(std::size_t(section));
}

// Takes a row number of the whole panel and gives its place in its section: row 122, the first of
// Saldos, gives 0. A negative row becomes a huge index in the conversion and so raises
// std::out_of_range, as in the two functions below.
int rowPositionInSection(int row) {
    return geometry().rowPosition.at(std::size_t(row));
}

// Row 57, the first of Outros, lies two headings, the 27 rows of Lotes and one gap below the top
// of picture 1.
int rowTopInPicture(int row) {
    return geometry().rowTop.at(std::size_t(row));
}

// The same position measured from where the tops of the pictures are measured, so rows of
// different pictures can be compared. Use rowTopInPicture instead when drawing inside a picture,
// or its top would be counted twice.
int rowTop(int row) {
    // The checked access comes first: it rejects a bad row, such as the -1 of panelRowOfLabel,
    // before the unchecked lookups on the next line use its section.
    const PanelRow& r = kRows.at(std::size_t(row));
    // Goes from the row to its section and from there to the picture. The section id serves
    // directly as an index here, which is why kSections must stay in id order; a swapped entry
    // would silently add the top of another picture.
    return kPictures[std::size_t(kSections[std::size_t(r.section)].picture)].top + rowTopInPicture(row);
}

} // namespace sorvane
