// The balance record's field table and the panel table built on it: what both views declare,
// and that every panel row, percentage and link refers to something that exists.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dashboard/model/BalanceRecord.h"
#include "dashboard/model/PanelTable.h"
#include "platform/format/Text.h"
#include "protocol/BalanceMembers.h"

namespace sorvane {
namespace {

// Names are compared with the protocol members position by position, so reordering either list
// fails here as surely as renaming a field. The size check is an ASSERT because the loop after it
// indexes both lists with the same i.
TEST(BalanceRecord, FieldsAreTheWireMembersWithTheirTypesAndSizes) {
    const auto fields = balanceFields();
    const auto members = protocol::balanceMembers();
    ASSERT_EQ(fields.size(), members.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].name, members[i].name) << i;
    // A sample of fields checked in full: the four that are not Float, and several Float ones
    // whose odd spelling has to survive as it is. Only the two strings carry a size; the others
    // declare 0.
    const struct {
        const char* name;
        TFieldType type;
        int size;
    } spots[] = {
        {"id", TFieldType::Integer, 0},
        {"cd", TFieldType::String, 30},
        {"data", TFieldType::String, 10},
        {"hora", TFieldType::Time, 0},
        {"estoqueEntradas", TFieldType::Float, 0},
        {"grupoOvedra", TFieldType::Float, 0},
        {"saldoEndividadmento", TFieldType::Float, 0},
        {"saldoTotalGeral", TFieldType::Float, 0},
        {"perFaturamentoBike", TFieldType::Float, 0},
        {"estoqueEntradasMoto", TFieldType::Float, 0},
        {"saldoTotal", TFieldType::Float, 0},
    };
    for (const auto& s : spots) {
        // The lookup returns -1 for an unknown name, so the ASSERT has to come before the cast to
        // std::size_t, which would turn -1 into a huge index.
        const int i = balanceFieldIndex(s.name);
        ASSERT_GE(i, 0) << s.name;
        const BalanceField& f = fields[std::size_t(i)];
        // The lookup ignores case, so finding the field does not prove its spelling. Comparing the
        // name does.
        EXPECT_EQ(f.name, s.name);
        EXPECT_EQ(f.type, s.type) << s.name;
        EXPECT_EQ(f.size, s.size) << s.name;
    }
    std::map<TFieldType, int> types;
    std::set<std::string> lower;
    for (const BalanceField& f : fields) {
        ++types[f.type];
        // Names must differ by more than case, because balanceFieldIndex treats two spellings that
        // differ only in case as the same field and could reach just one of them.
        EXPECT_TRUE(lower.insert(asciiLower(f.name)).second) << "duplicate " << f.name;
    }
    // The four counts add up to 174 fields. They catch a type change in a field that the sample
    // above does not name: a Float turned into a String moves two of the counts.
    EXPECT_EQ(types[TFieldType::Float], 170);
    EXPECT_EQ(types[TFieldType::Integer], 1);
    EXPECT_EQ(types[TFieldType::String], 2);
    EXPECT_EQ(types[TFieldType::Time], 1);

    const auto defs = balanceFieldDefs();
    ASSERT_EQ(defs.size(), fields.size());
    // The field definitions must keep the order of the fields as well as their contents, since
    // both are read at the same i.
    for (std::size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i].name, fields[i].name);
        EXPECT_EQ(defs[i].type, fields[i].type);
        EXPECT_EQ(defs[i].size, fields[i].size);
    }
    // Upper case finds the field at its position, counted from 0.
    EXPECT_EQ(balanceFieldIndex("ESTOQUEENTRADAS"), 4);
    EXPECT_EQ(balanceFieldIndex("semCampo"), -1);
}

// Checks the table in both directions: each row must name a record field, and each Float field
// must either appear on the panel or belong to the six listed below.
TEST(PanelTable, EveryShownFieldIsARecordFieldAndOnlyTheSixAreLeftOut) {
    std::set<std::string> shown;
    for (const PanelRow& r : panelRows()) {
        EXPECT_GE(balanceFieldIndex(r.field), 0) << r.label;
        // The set keeps the row's own spelling and is searched by exact match further down. A row
        // that wrote its field in another case would pass the lookup above, yet the field would
        // still turn up in notShown.
        shown.insert(std::string(r.field));
        if (r.hasPercentage()) {
            EXPECT_GE(balanceFieldIndex(r.percentField), 0) << r.percentLabel;
            shown.insert(std::string(r.percentField));
        }
    }
    std::set<std::string> notShown;
    // Only Float fields are expected on the panel, so id, cd, data and hora never count as left
    // out.
    for (const BalanceField& f : balanceFields())
        if (f.type == TFieldType::Float && !shown.count(std::string(f.name)))
            notShown.insert(std::string(f.name));
    // Equality works both ways: a new Float field without a row fails here, and so does giving a
    // row to one of the six without shortening this list.
    EXPECT_EQ(notShown,
              (std::set<std::string>{"faturamentoTotal", "faturamento60", "faturamento90",
                                     "saldoDebMercadorias", "perFaturamento60", "perFaturamento90"}));
    // Shown twice: the damaged goods in two sections, the 40 000 billing twice in one.
    std::map<std::string, std::set<std::string>> labelsOf;
    for (const PanelRow& r : panelRows())
        labelsOf[std::string(r.field)].insert(std::string(r.label));
    EXPECT_EQ(labelsOf["saldoMercadoriaAvariada"], (std::set<std::string>{"Label14", "Label124"}));
    EXPECT_EQ(labelsOf["faturamento40"], (std::set<std::string>{"Label107", "Label110"}));
}

TEST(PanelTable, LabelsTagsLinksAndPercentages) {
    const auto rows = panelRows();
    // The counts fit together: 145 rows and 21 percentages make 166 places, which is the 170 Float
    // fields less the six left out, plus the two fields shown a second time.
    ASSERT_EQ(rows.size(), 145u);
    std::set<std::string> labels;
    std::set<std::string> totals, linked, linkedPlain;
    std::vector<std::string> percentages;
    std::map<std::string, std::set<std::string>> kinds;
    for (const PanelRow& r : rows) {
        // Labels are the key of panelRowOfLabel, so a duplicate would make one of its rows
        // unreachable by name.
        EXPECT_TRUE(labels.insert(std::string(r.label)).second) << "duplicate " << r.label;
        EXPECT_TRUE(r.tag == kTagFigure || r.tag == kTagTotal) << r.label;
        if (r.tag == kTagTotal) totals.insert(std::string(r.label));
        if (r.linked()) {
            linked.insert(std::string(r.label));
            kinds[std::string(r.detailKind)].insert(std::string(r.label));
            // Underlining and links are tied in one direction only: an underlined row must open
            // something, but a linked row may be plain. The plain ones are gathered here and must
            // be exactly the four named below.
            if (!(r.emphasis & kUnderlined)) linkedPlain.insert(std::string(r.label));
        } else {
            EXPECT_FALSE(r.emphasis & kUnderlined) << r.label << " is underlined but opens nothing";
        }
        if (r.hasPercentage()) percentages.emplace_back(r.percentLabel);
        // The pointer difference gives the row's index, which works only because r is a reference
        // into rows. With a copy as loop variable the subtraction would be meaningless.
        EXPECT_EQ(panelRowOfLabel(r.label), &r - rows.data());
    }
    EXPECT_EQ(totals, (std::set<std::string>{"Label21", "Label26", "Label24", "Label52", "Label59", "Label83",
                                             "Label85", "Label108", "Label149"}));
    EXPECT_EQ(rows[std::size_t(panelRowOfLabel("Label138"))].tag, kTagFigure); // blue by design only
    EXPECT_EQ(linked.size(), 26u);
    EXPECT_EQ(linkedPlain, (std::set<std::string>{"Label140", "Label142", "Label143", "Label144"}));
    // Counted before the lookups below, because operator[] on a map adds an entry for a missing
    // key. The 26 links spread over 21 kinds: five open BalEntradas, two open BalContasPagar and
    // the other 19 have a kind each.
    EXPECT_EQ(kinds.size(), 21u);
    EXPECT_EQ(kinds["BalEntradas"],
              (std::set<std::string>{"Label3", "Label140", "Label142", "Label143", "Label144"}));
    EXPECT_EQ(kinds["BalContasPagar"], (std::set<std::string>{"Label85", "Label149"}));
    const std::vector<std::string> expected = {"lf1", "lf2", "lf3",  "lf4",  "lf5",  "lf6", "lf7",
                                               "lf8", "lf9", "lf10", "lf11", "lf12", "sa1", "sa2",
                                               "sa3", "sa4", "sa5",  "sa6",  "sa7",  "sa8", "sa9"};
    // A vector, not a set, so the order counts as well: the twelve lf labels come before the nine
    // sa labels in row order.
    EXPECT_EQ(percentages, expected);
    EXPECT_EQ(panelRowOfLabel("Label999"), -1);
}

TEST(PanelTable, RowsFitTheirPicturesWithoutOverlapping) {
    const auto rows = panelRows();
    const auto pictures = panelPictures();
    // Bands are kept per picture because a row's top is measured inside its picture, so rows of
    // different pictures may have the same top.
    std::map<int, std::vector<std::pair<int, int>>> bandsByPicture;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row knows its section and the section knows its picture; both values are used as
        // indexes into their tables.
        const int picture = panelSections()[std::size_t(rows[i].section)].picture;
        const int top = rowTopInPicture(int(i));
        EXPECT_GE(top, sectionTop(rows[i].section) + kHeadingHeight) << rows[i].label;
        EXPECT_LE(top + kRowHeight, pictures[std::size_t(picture)].height) << rows[i].label;
        bandsByPicture[picture].emplace_back(top, top + kRowHeight);
    }
    for (auto& [picture, bands] : bandsByPicture) {
        // Rows arrive in table order, which need not be top to bottom. After sorting, comparing
        // neighbours is enough to rule out any overlap, and a band may start exactly where the
        // previous one ends.
        std::sort(bands.begin(), bands.end());
        for (std::size_t i = 1; i < bands.size(); ++i)
            EXPECT_LE(bands[i - 1].second, bands[i].first) << "picture " << picture;
    }
    // Five columns of figures, right edges as designed; each inside its picture.
    std::set<int> rights;
    for (const PanelPicture& p : pictures) {
        rights.insert(p.figureRight);
        // figureRight is measured from the left of the content, not of the picture. For Image2 the
        // picture ends at 8 + 229 = 237 and the figures end at 228.
        EXPECT_LT(p.figureRight, p.left + p.width) << p.name;
        EXPECT_LE(p.left + p.width, kContentWidth) << p.name;
        EXPECT_LE(p.top + p.height, kContentHeight) << p.name;
    }
    // Six pictures give five edges because Image3 and Image5 stand one above the other and share
    // 908.
    EXPECT_EQ(rights, (std::set<int>{228, 457, 682, 908, 1137}));
}

TEST(PanelTable, PicturesSectionsAndEdgesAreAtTheirDesignPlaces) {
    // The values are content coordinates, and percentRight is 0 where a picture has no
    // percentages. Neighbours overlap by a few units across, as Image4 ends at 236 + 231 = 467
    // while Image6 starts at 462, so pictures must not be tested for being disjoint. Image5 starts
    // at 324, exactly where Image3 ends (1 + 323).
    const struct {
        const char* name;
        int left, top, width, height, figureRight, percentRight;
    } designed[] = {
        {"Image2", 8, 0, 229, 598, 228, 0},       {"Image4", 236, 1, 231, 603, 457, 0},
        {"Image6", 462, 1, 232, 556, 682, 0},     {"Image3", 689, 1, 229, 323, 908, 0},
        {"Image5", 689, 324, 229, 295, 908, 822}, {"Image7", 916, 1, 229, 556, 1137, 1046},
    };
    const auto pictures = panelPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PanelPicture& p = pictures[i];
        const auto& d = designed[i];
        // The order of the pictures is part of the contract, since sections refer to them by
        // index.
        EXPECT_EQ(p.name, d.name) << i;
        EXPECT_EQ(std::vector<int>({p.left, p.top, p.width, p.height, p.figureRight, p.percentRight}),
                  std::vector<int>({d.left, d.top, d.width, d.height, d.figureRight, d.percentRight}))
            << d.name;
    }
    // Sections in their pictures, top to bottom; the two red headings share their colour.
    const std::map<std::string, std::vector<std::string>> sectionsOf = {
        {"Image2", {"Estoque", "Inadimplência"}},
        {"Image4", {"Lotes", "Outros"}},
        {"Image6", {"Contas a Receber", "Movimento - Caixa/Banco"}},
        {"Image3", {"Contas a Pagar"}},
        {"Image5", {"Faturamento"}},
        {"Image7", {"Saldo Geral", "Saldos"}},
    };
    std::map<std::string, std::vector<std::string>> found;
    // Titles are appended in table order, so the comparison also fixes the order of sections
    // within a picture.
    for (const PanelSection& s : panelSections())
        found[std::string(pictures[std::size_t(s.picture)].name)].emplace_back(s.title);
    EXPECT_EQ(found, sectionsOf);
    const auto sections = panelSections();
    EXPECT_EQ(sections[kInadimplencia].heading, sections[kContasPagar].heading);
    std::set<std::tuple<int, int, int>> headings;
    for (const PanelSection& s : sections)
        headings.emplace(s.heading.r, s.heading.g, s.heading.b);
    // Ten sections with one shared colour leave nine distinct ones.
    EXPECT_EQ(headings.size(), 9u) << "one colour per section but the two red ones";
    // Percentages only beside billing and balance rows, one per row.
    for (const PanelRow& r : panelRows()) {
        if (r.hasPercentage()) {
            EXPECT_TRUE(r.section == kFaturamento || r.section == kSaldos) << r.percentLabel;
        }
    }
}

// Written out by hand rather than derived from the table, so that a link moved to another label or
// kind shows up as a difference.
TEST(PanelTable, LinkedLabelsOpenTheKindsOfTheirHandlers) {
    const std::map<std::string, std::string> kindOf = {
        {"Label3", "BalEntradas"},
        {"Label140", "BalEntradas"},
        {"Label142", "BalEntradas"},
        {"Label143", "BalEntradas"},
        {"Label144", "BalEntradas"},
        {"Label5", "BalAjustes"},
        {"Label7", "BalDevolucoes"},
        {"Label6", "BalVendas"},
        {"Label9", "BalEstoqueTransferencias"},
        {"Label8", "BalTrocas"},
        {"Label15", "BalCalculos"},
        {"Label14", "BalAvarias"},
        {"Label26", "BalInadimplencia"},
        {"Label30", "BalPedidosEnviados"},
        {"Label36", "BalPedidosPendentes"},
        {"Label43", "BalTransferencias"},
        {"Label59", "BalContasReceber"},
        {"Label83", "BalMovimento"},
        {"Label99", "BalPagarFornecedor"},
        {"Label85", "BalContasPagar"},
        {"Label149", "BalContasPagar"},
        {"Label106", "BalFaturamento"},
        {"Label116", "BalSaldoLiquido"},
        {"Label117", "BalSaldoCredito"},
        {"Label120", "BalDespesasGeral"},
        {"Label121", "BalPerdidos"},
    };
    std::map<std::string, std::string> found;
    for (const PanelRow& r : panelRows())
        if (r.linked()) found.emplace(std::string(r.label), std::string(r.detailKind));
    // Comparing whole maps also catches a link that was added or dropped, not just one with the
    // wrong kind.
    EXPECT_EQ(found, kindOf);
}

} // namespace
} // namespace sorvane
