// The balance record's field table and the panel table built on it: what both views declare,
// and that every panel row, percentage and link refers to something that exists.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "dashboard/BalanceRecord.h"
#include "dashboard/PanelTable.h"
#include "platform/format/Text.h"

namespace sorvane {
namespace {

// Pins chosen positions rather than the whole table: both ends, the non-float fields and some
// floats between them. Inserting or removing a field shifts the spots behind it, so the test shows
// where the order changed. Odd spellings such as saldoEndividadmento are part of the names and
// must stay as they are.
TEST(BalanceRecord, FieldsHaveTheirTypesSizesAndOrder) {
    const auto fields = balanceFields();
    // Fatal on purpose: the spots below index up to position 173.
    ASSERT_EQ(fields.size(), 174u);
    const struct {
        int position;
        const char* name;
        TFieldType type;
        int size;
    } spots[] = {
        {0, "id", TFieldType::Integer, 0},
        {1, "cd", TFieldType::String, 30},
        {2, "data", TFieldType::String, 10},
        {3, "hora", TFieldType::Time, 0},
        {4, "estoqueEntradas", TFieldType::Float, 0},
        {75, "grupoOvedra", TFieldType::Float, 0},
        {120, "saldoEndividadmento", TFieldType::Float, 0},
        {144, "saldoTotalGeral", TFieldType::Float, 0},
        {145, "perFaturamentoBike", TFieldType::Float, 0},
        {168, "estoqueEntradasMoto", TFieldType::Float, 0},
        {173, "saldoTotal", TFieldType::Float, 0},
    };
    for (const auto& s : spots) {
        const BalanceField& f = fields[std::size_t(s.position)];
        EXPECT_EQ(f.name, s.name) << s.position;
        EXPECT_EQ(f.type, s.type) << s.name;
        EXPECT_EQ(f.size, s.size) << s.name;
    }
    std::map<TFieldType, int> types;
    std::set<std::string> lower;
    for (const BalanceField& f : fields) {
        ++types[f.type];
        // Names must stay distinct even when case is ignored, because balanceFieldIndex finds
        // ESTOQUEENTRADAS as estoqueEntradas further down; two names differing only in case could
        // not both be found.
        EXPECT_TRUE(lower.insert(asciiLower(f.name)).second) << "duplicate " << f.name;
    }
    // The four counts add up to the 174 fields (170 + 1 + 2 + 1), so no field can have a type
    // other than these.
    EXPECT_EQ(types[TFieldType::Float], 170);
    EXPECT_EQ(types[TFieldType::Integer], 1);
    EXPECT_EQ(types[TFieldType::String], 2);
    EXPECT_EQ(types[TFieldType::Time], 1);

    // The table definitions must run parallel to the field table, position by position, so that an
    // index from one can be used in the other.
    const auto defs = balanceFieldDefs();
    ASSERT_EQ(defs.size(), fields.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i].name, fields[i].name);
        EXPECT_EQ(defs[i].type, fields[i].type);
        EXPECT_EQ(defs[i].size, fields[i].size);
    }
    EXPECT_EQ(balanceFieldIndex("ESTOQUEENTRADAS"), 4);
    EXPECT_EQ(balanceFieldIndex("semCampo"), -1);
}

// Checks both directions: what a panel row names must exist in the record, and a float field of
// the record must be shown as a figure or a percentage unless it is one of the six listed.
TEST(PanelTable, EveryShownFieldIsARecordFieldAndOnlyTheSixAreLeftOut) {
    std::set<std::string> shown;
    for (const PanelRow& r : panelRows()) {
        EXPECT_GE(balanceFieldIndex(r.field), 0) << r.label;
        shown.insert(std::string(r.field));
        if (r.hasPercentage()) {
            EXPECT_GE(balanceFieldIndex(r.percentField), 0) << r.percentLabel;
            shown.insert(std::string(r.percentField));
        }
    }
    std::set<std::string> notShown;
    for (const BalanceField& f : balanceFields())
        if (f.type == TFieldType::Float && !shown.count(std::string(f.name)))
            notShown.insert(std::string(f.name));
    // Compared as a whole set, so the test fails when another field drops out of the panel and
    // also when one of the six gets a row. Either change has to be made here too.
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

// Collects the panel's labels by role in one pass over the rows and compares each group with its
// full expected content afterwards.
TEST(PanelTable, LabelsTagsLinksAndPercentages) {
    const auto rows = panelRows();
    ASSERT_EQ(rows.size(), 145u);
    std::set<std::string> labels;
    std::set<std::string> totals, linked, linkedPlain;
    std::vector<std::string> percentages;
    std::map<std::string, std::set<std::string>> kinds;
    for (const PanelRow& r : rows) {
        EXPECT_TRUE(labels.insert(std::string(r.label)).second) << "duplicate " << r.label;
        EXPECT_TRUE(r.tag == kTagFigure || r.tag == kTagTotal) << r.label;
        if (r.tag == kTagTotal) totals.insert(std::string(r.label));
        if (r.linked()) {
            linked.insert(std::string(r.label));
            kinds[std::string(r.detailKind)].insert(std::string(r.label));
            // A row that opens a detail view is normally underlined; the ones that are linked
            // without it are gathered here and must be exactly the four labels checked below.
            if (!(r.emphasis & kUnderlined)) linkedPlain.insert(std::string(r.label));
        } else {
            EXPECT_FALSE(r.emphasis & kUnderlined) << r.label << " is underlined but opens nothing";
        }
        if (r.hasPercentage()) percentages.emplace_back(r.percentLabel);
        // The row's index is its distance from the start of the table, which works only because r
        // is a reference into rows; a loop variable taken by value would break the subtraction.
        EXPECT_EQ(panelRowOfLabel(r.label), &r - rows.data());
    }
    EXPECT_EQ(totals, (std::set<std::string>{"Label21", "Label26", "Label24", "Label52", "Label59", "Label83",
                                             "Label85", "Label108", "Label149"}));
    EXPECT_EQ(rows[std::size_t(panelRowOfLabel("Label138"))].tag, kTagFigure); // blue by design only
    EXPECT_EQ(linked.size(), 26u);
    EXPECT_EQ(linkedPlain, (std::set<std::string>{"Label140", "Label142", "Label143", "Label144"}));
    // Checked before the lookups by name, since operator[] would add a missing kind and change the
    // size. With 26 linked labels, 5 under BalEntradas and 2 under BalContasPagar, 19 labels
    // remain for 19 kinds, one each.
    EXPECT_EQ(kinds.size(), 21u);
    EXPECT_EQ(kinds["BalEntradas"],
              (std::set<std::string>{"Label3", "Label140", "Label142", "Label143", "Label144"}));
    EXPECT_EQ(kinds["BalContasPagar"], (std::set<std::string>{"Label85", "Label149"}));
    const std::vector<std::string> expected = {"lf1", "lf2", "lf3",  "lf4",  "lf5",  "lf6", "lf7",
                                               "lf8", "lf9", "lf10", "lf11", "lf12", "sa1", "sa2",
                                               "sa3", "sa4", "sa5",  "sa6",  "sa7",  "sa8", "sa9"};
    // A vector, not a set, so the order of the percentages down the panel is checked as well as
    // their names.
    EXPECT_EQ(percentages, expected);
    EXPECT_EQ(panelRowOfLabel("Label999"), -1);
}

TEST(PanelTable, RowsFitTheirPicturesWithoutOverlapping) {
    const auto rows = panelRows();
    const auto pictures = panelPictures();
    std::map<int, std::vector<std::pair<int, int>>> bandsByPicture;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row knows its section and the section knows its picture; rowTopInPicture and the bands
        // are relative to that picture, so rows of different pictures are never compared.
        const int picture = panelSections()[std::size_t(rows[i].section)].picture;
        const int top = rowTopInPicture(int(i));
        // The first row of a section starts below the heading, which takes kHeadingHeight from the
        // section's top.
        EXPECT_GE(top, sectionTop(rows[i].section) + kHeadingHeight) << rows[i].label;
        EXPECT_LE(top + kRowHeight, pictures[std::size_t(picture)].height) << rows[i].label;
        bandsByPicture[picture].emplace_back(top, top + kRowHeight);
    }
    for (auto& [picture, bands] : bandsByPicture) {
        // All bands have the same height, so once they are sorted by top it is enough to compare
        // neighbours. A band may begin exactly where the one before ends.
        std::sort(bands.begin(), bands.end());
        for (std::size_t i = 1; i < bands.size(); ++i)
            EXPECT_LE(bands[i - 1].second, bands[i].first) << "picture " << picture;
    }
    // Five columns of figures, right edges as designed; each inside its picture.
    std::set<int> rights;
    for (const PanelPicture& p : pictures) {
        rights.insert(p.figureRight);
        EXPECT_LT(p.figureRight, p.left + p.width) << p.name;
        EXPECT_LE(p.left + p.width, kContentWidth) << p.name;
        EXPECT_LE(p.top + p.height, kContentHeight) << p.name;
    }
    // The set drops repeated edges: several pictures may share a column, but no sixth edge may
    // appear.
    EXPECT_EQ(rights, (std::set<int>{228, 457, 682, 908, 1137}));
}

} // namespace
} // namespace sorvane
