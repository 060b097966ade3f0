// The balance report's template: objects, geometry, looks, shading, and its file form.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/format/Text.h"
#include "report/model/Report.h"
#include "tests/report/ReportFixtures.h"

using namespace sorvane;
using namespace sorvane::report;
using sorvane::report::testing::FigureSource;
using sorvane::report::testing::figureSources;

namespace {

// Checks the built-in balance template by looking up objects by name and by walking the whole
// object list, then the reading and writing of its JSON and colour forms. tpl builds the template
// once and hands out a const reference, so the tests that use it share one report; the two that
// need a changeable report take their own copy. Some tests compare chosen cells with tables, while
// the grid test derives the expected shading from the position of a row and so reaches cells the
// tables leave out.
const Report& tpl() {
    static const Report r = Report::balanceTemplate();
    return r;
}

int countKind(const Report& r, ObjectKind k) {
    return int(std::count_if(r.objects.begin(), r.objects.end(),
                             [&](const ReportObject& o) { return o.kind == k; }));
}

} // namespace

TEST(ReportTemplate, PageBandAndObjectInventory) {
    const Report& r = tpl();
    EXPECT_EQ(r.pageName, "Page1");
    EXPECT_EQ(r.paperSize, (SizeMm{297, 210}));
    EXPECT_EQ(r.margins, (MarginsMm{10, 10, 10, 10}));
    // Paper less both margins: 297 - 20 = 277 wide and 210 - 20 = 190 high. The band is as wide
    // but starts at 0,0, so positions on it are measured from the corner of the margins.
    EXPECT_EQ(r.printableArea(), (RectMm{10, 10, 277, 190}));
    EXPECT_EQ(r.bandName, "ReportTitle1");
    EXPECT_EQ(r.band, (RectMm{0, 0, 277, 176}));
    EXPECT_EQ(countKind(r, ObjectKind::Text), 359);
    EXPECT_EQ(countKind(r, ObjectKind::Line), 2);
    // Lookups ignore case, so two names differing just in case would be one object to a caller.
    // Lower-casing makes such a pair collapse in the set, and 359 texts plus 2 lines must leave
    // 361 names.
    std::set<std::string> names;
    for (const ReportObject& o : r.objects)
        names.insert(asciiLower(o.name));
    EXPECT_EQ(names.size(), 361) << "object names must be unique ignoring case";
}

TEST(ReportTemplate, LookupIgnoresLetterCase) {
    Report r = tpl();
    for (const char* name : {"Memo48", "memo48", "MEMO48", "l27", "pF12", "line2", "REPORTTITLE1"}) {
        ReportObject* o = r.findObject(name);
        if (equalsIgnoringAsciiCase(name, "REPORTTITLE1")) {
            EXPECT_EQ(o, nullptr) << "the band is not a text object";
            continue;
        }
        ASSERT_NE(o, nullptr) << name;
        EXPECT_TRUE(equalsIgnoringAsciiCase(o->name, name));
    }
    EXPECT_EQ(r.findObject("Memo999"), nullptr);
    // For the same unknown name findObject returns null and object throws, so a caller chooses
    // between testing and failing.
    EXPECT_THROW(r.object("Memo999"), ReportError);
}

TEST(ReportTemplate, EveryFilledObjectExistsWithItsRole) {
    const Report& r = tpl();
    // Counts by the object's own name, not the source's spelling, so two sources that differ in
    // case still count as one object filled twice.
    std::map<std::string, int> seen;
    for (const FigureSource& f : figureSources()) {
        const ReportObject* o = r.findObject(f.object);
        ASSERT_NE(o, nullptr) << f.object;
        const std::string_view object(f.object);
        // Names starting with PF or PS are percentages; the other figure sources must be plain
        // values.
        const bool pct = object.starts_with("PF") || object.starts_with("PS");
        EXPECT_EQ(o->role, pct ? CellRole::Percent : CellRole::Value) << f.object;
        ++seen[o->name];
    }
    EXPECT_EQ(seen.size(), 166u);
    for (const auto& [name, n] : seen)
        EXPECT_EQ(n, 1) << name << " is filled twice";
    for (const char* name : {"Memo47", "Memo48", "Memo184", "Memo185", "Memo187", "Memo182"})
        EXPECT_NE(r.findObject(name), nullptr) << name;
}

struct Geometry {
    const char* name;
    RectMm rect;
    const char* font;
    double size;
    bool bold;
    Colour colour;
    HAlign align;
};

TEST(ReportTemplate, HeadingFooterAndLines) {
    const Colour navy(0, 0, 128);
    const HAlign left = HAlign::Left, right = HAlign::Right;
    // Rectangles are left, top, width and height. The three right-aligned texts end on the same
    // edge: 178.06 + 89, 168.06 + 99 and 202.06 + 65 all give 267.06.
    const Geometry cases[] = {
        {"Memo47", {4.0, 0.0, 99.0, 5.0}, "Arial Narrow", 10, true, kBlack, left},
        {"Memo48", {4.0, 5.41, 86.91, 9.0}, "Arial", 20, true, navy, left},
        {"Memo184", {178.06, 0.0, 89.0, 5.0}, "Arial Narrow", 10, true, kBlack, right},
        {"Memo185", {168.06, 5.25, 99.0, 9.0}, "Arial", 20, true, navy, right},
        {"Memo187", {4.0, 175.09, 64.0, 5.0}, "Arial", 8, false, kBlack, left},
        {"Memo182", {202.06, 175.09, 65.0, 5.0}, "Arial", 8, false, kBlack, right},
    };
    for (const Geometry& g : cases) {
        SCOPED_TRACE(g.name);
        const ReportObject& o = *tpl().findObject(g.name);
        EXPECT_EQ(o.rect, g.rect);
        EXPECT_EQ(o.fontFamily, g.font);
        EXPECT_EQ(o.fontSize, g.size);
        EXPECT_EQ(o.bold, g.bold);
        EXPECT_EQ(o.colour, g.colour);
        EXPECT_EQ(o.alignment.horizontal, g.align);
        EXPECT_FALSE(o.fill.isValid());
    }
    EXPECT_EQ(tpl().findObject("Memo47")->text, "Balancete Empresarial");
    EXPECT_EQ(tpl().findObject("Memo187")->text, "");
    const ReportObject& l1 = *tpl().findObject("Line1");
    const ReportObject& l2 = *tpl().findObject("Line2");
    EXPECT_EQ(l1.kind, ObjectKind::Line);
    EXPECT_EQ(l1.rect, (RectMm{3.74, 5.21, 263.14, 0}));
    EXPECT_EQ(l2.rect, (RectMm{4.0, 175.09, 263.06, 0}));
    // The footer reaches below the band but stays inside the printable area.
    const ReportObject& stamp = *tpl().findObject("Memo182");
    // 175.09 + 5 = 180.09, which is past the band's end at 176 but within the printable height of
    // 190.
    EXPECT_GT(stamp.rect.bottom(), tpl().band.bottom());
    EXPECT_LE(stamp.rect.bottom(), tpl().printableArea().height);
}

// One expected cell. row counts 4 mm steps down the page, from which the test works out the top
// edge; shaded is not consulted for headings, which are checked for a fixed fill.
struct Cell {
    const char* name;
    const char* text;
    CellRole role;
    double left, width;
    int row;
    const char* font;
    double size;
    bool bold, italic;
    Colour colour;
    Alignment align;
    bool shaded;
};

TEST(ReportTemplate, SectionCellsTable) {
    const Colour navy(0, 0, 128), purple(128, 0, 128), white = kWhite;
    const Alignment L{HAlign::Left, VAlign::Top}, R{HAlign::Right, VAlign::Top};
    const Alignment LC{HAlign::Left, VAlign::Center}, RC{HAlign::Right, VAlign::Center};
    // The narrow PS cells have text of size 6 and end where the value cells begin: 238.26 + 7 =
    // 245.26. PF cells end at 180.61 + 10 = 190.61, just before the F cells at 190.68.
    const Cell cases[] = {
        {"Memo6", "Estoque", CellRole::Heading, 4.0, 45.0, 0, "Arial", 10, true, false, white, LC, false},
        {"Memo7", "Entradas", CellRole::Caption, 4.0, 18.0, 1, "Arial Narrow", 8, false, false, kBlack, L,
         false},
        {"Memo220", "Moto", CellRole::Caption, 4.0, 18.0, 2, "Arial Narrow", 8, false, false, kBlack, R,
         true},
        {"Memo222", "0,00", CellRole::Value, 22.0, 27.0, 2, "Arial Narrow", 8, false, false, kBlack, R, true},
        {"Memo226", "0,00", CellRole::Value, 22.0, 27.0, 8, "Arial Narrow", 8, false, true, kBlack, R, true},
        {"Memo26", "Total Geral", CellRole::Caption, 4.0, 18.0, 22, "Arial Narrow", 8, true, false, navy, L,
         true},
        {"Memo46", "0,00", CellRole::Value, 22.0, 27.0, 22, "Arial Narrow", 8, true, false, navy, R, true},
        {"Memo49", "Inadimplência", CellRole::Heading, 4.0, 45.0, 25, "Arial", 10, true, false, white, LC,
         false},
        {"Memo64", "0,00", CellRole::Value, 22.0, 27.0, 32, "Arial Narrow", 8, false, false, kBlack, R,
         false},
        {"Memo69", "Dif. Preços", CellRole::Caption, 56.76, 19.0, 4, "Arial Narrow", 8, true, true, kBlack, L,
         true},
        {"L27", "0,00", CellRole::Value, 75.76, 26.0, 23, "Arial Narrow", 8, false, false, kBlack, R, false},
        {"L26", "0,00", CellRole::Value, 75.76, 26.0, 27, "Arial Narrow", 8, true, false, navy, R, false},
        {"Memo90", "Despesas (NÃO)", CellRole::Caption, 56.76, 19.0, 32, "Arial Narrow", 8, false, false,
         kBlack, L, false},
        {"Memo102", "Primissórias", CellRole::Caption, 108.91, 20.0, 8, "Arial Narrow", 8, true, false,
         kBlack, L, true},
        {"R23", "Total Geral", CellRole::Caption, 108.91, 20.0, 23, "Arial Narrow", 8, true, false, kBlack, L,
         false},
        {"Memo119", "Movimento - Caixa/Banco", CellRole::Heading, 108.91, 45.0, 25, "Arial", 10, true, false,
         white, LC, false},
        {"C5", "Total Geral", CellRole::Caption, 108.91, 20.0, 28, "Arial Narrow", 8, true, false, kBlack, L,
         false},
        {"Memo122", "Contas a Pagar", CellRole::Heading, 160.68, 50.0, 0, "Arial", 10, true, false, white, LC,
         false},
        {"Memo186", "", CellRole::Blank, 180.61, 10.0, 1, "Arial Narrow", 8, false, false, kBlack, R, false},
        {"PF1", "Bicicleta", CellRole::Percent, 180.61, 10.0, 19, "Arial Narrow", 8, false, false, purple, R,
         false},
        {"F1", "0,00", CellRole::Value, 190.68, 20.0, 19, "Arial Narrow", 8, true, false, kBlack, R, false},
        {"Memo193", "", CellRole::Blank, 180.61, 10.0, 26, "Arial Narrow", 8, true, false, purple, R, true},
        {"PF12", "80 000", CellRole::Percent, 180.61, 10.0, 33, "Arial Narrow", 8, false, false, purple, R,
         false},
        {"Memo161", "Rend.Aplicações", CellRole::Caption, 217.26, 21.0, 11, "Arial Narrow", 8, false, true,
         kBlack, L, true},
        {"S4", "0,00", CellRole::Value, 245.26, 22.0, 11, "Arial Narrow", 8, false, false, kBlack, R, true},
        {"PS4", "0,00", CellRole::Percent, 238.26, 7.0, 11, "Arial Narrow", 6, false, false, purple, RC,
         true},
        {"PS8", "0,00", CellRole::Percent, 238.26, 7.0, 19, "Arial Narrow", 6, true, false, purple, RC, true},
        {"Memo236", "Endividamento (%)", CellRole::Caption, 217.26, 21.0, 4, "Arial Narrow", 8, false, false,
         kBlack, L, true},
        {"Memo200", "Frete (-)", CellRole::Caption, 217.26, 21.0, 29, "Arial Narrow", 8, false, false, kBlack,
         R, true},
        {"S23", "0,00", CellRole::Value, 245.26, 22.0, 30, "Arial Narrow", 8, true, false, kBlack, R, false},
    };
    for (const Cell& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportObject* o = tpl().findObject(c.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->text, c.text);
        EXPECT_EQ(o->role, c.role);
        EXPECT_DOUBLE_EQ(o->rect.left, c.left);
        EXPECT_DOUBLE_EQ(o->rect.width, c.width);
        // Row 0 is at 19.4, so Memo26 in row 22 must start at 19.4 + 88 = 107.4. The tolerance
        // absorbs rounding in the sum, as 19.4 has no exact double.
        EXPECT_NEAR(o->rect.top, 19.4 + 4 * c.row, 1e-9);
        EXPECT_DOUBLE_EQ(o->rect.height, 4.0);
        EXPECT_EQ(o->fontFamily, c.font);
        EXPECT_EQ(o->fontSize, c.size);
        EXPECT_EQ(o->bold, c.bold);
        EXPECT_EQ(o->italic, c.italic);
        EXPECT_EQ(o->colour, c.colour);
        EXPECT_EQ(o->alignment, c.align);
        // Headings must have the one mid grey that their white text is set on; for other cells
        // just the presence of a fill is compared, not its shade.
        if (c.role == CellRole::Heading)
            EXPECT_EQ(o->fill, Colour(128, 128, 128));
        else
            EXPECT_EQ(o->fill.isValid(), c.shaded);
    }
}

// Rows alternate plain / light grey from each section heading down; all cells of a row
// share the shading; body cells sit on the 4 mm grid and inside the band.
TEST(ReportTemplate, GridAndShadingRule) {
    const double groupLeft[] = {4.0, 56.76, 108.91, 160.68, 217.26};
    const double groupRight[] = {49.0, 101.76, 153.91, 210.68, 267.26};
    int shadedRows = 0;
    for (int g = 0; g < 5; ++g) {
        SCOPED_TRACE(g);
        std::map<int, std::vector<const ReportObject*>> rows;
        for (const ReportObject& o : tpl().objects) {
            if (o.kind != ObjectKind::Text || o.role == CellRole::Title || o.role == CellRole::Stamp)
                continue;
            // An object belongs to a group if it lies wholly between the group's edges, with 0.1
            // mm to spare for rounding.
            if (o.rect.left < groupLeft[g] - 0.1 || o.rect.right() > groupRight[g] + 0.1) continue;
            // Inverts top = 19.4 + 4 * row: a cell at 27.4 is in row 2. An offset up to 0.3 mm is
            // accepted, which is 0.075 of a row, and the row is then rounded to a whole number.
            const double r = (o.rect.top - 19.4) / 4.0;
            ASSERT_NEAR(r, std::round(r), 0.3 / 4.0) << o.name;
            EXPECT_LE(o.rect.bottom(), tpl().band.bottom()) << o.name;
            rows[int(std::lround(r))].push_back(&o);
        }
        // Starting values that make a group not opening with a heading fail: its first row would
        // have to be -1, and index would still be below 0.
        int index = -1;
        int previous = -2;
        // The map keeps its keys sorted, so rows come from top to bottom, which the gap and
        // alternation checks depend on.
        for (const auto& [row, cells] : rows) {
            const bool heading = cells.front()->role == CellRole::Heading;
            if (heading) {
                EXPECT_EQ(cells.size(), 1u);
                // Counting restarts after a heading, so the first row below is plain and the
                // second shaded. With the heading in row 0, row 22 has index 21 and is shaded;
                // after the heading in row 25, row 32 has index 6 and is plain.
                index = 0;
            } else {
                EXPECT_EQ(row, previous + 1) << "a section has no gaps";
                EXPECT_GE(index, 0);
                const bool shaded = index % 2 == 1;
                for (const ReportObject* c : cells)
                    EXPECT_EQ(c->fill.isValid(), shaded) << c->name;
                shadedRows += shaded;
                ++index;
            }
            previous = row;
        }
    }
    EXPECT_GT(shadedRows, 60);
}

TEST(ReportTemplate, JsonRoundTripKeepsEverything) {
    Report r = tpl();
    // The changed values differ from the template and contain markup characters, quotes and
    // non-ASCII letters, so they test both that edits survive and that the text is escaped and
    // read back properly.
    r.exportFileName = "Balancete - X 1-1-2020";
    r.object("Memo48").text = "Ação <&> \"x\"";
    r.object("Memo48").colour = Colour(1, 2, 3);
    const Report back = Report::fromJson(r.toJson());
    ASSERT_EQ(back.objects.size(), r.objects.size());
    EXPECT_EQ(back.exportFileName, r.exportFileName);
    EXPECT_EQ(back.band, r.band);
    for (std::size_t i = 0; i < r.objects.size(); ++i) {
        const ReportObject &a = r.objects[i], &b = back.objects[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.role, b.role);
        EXPECT_EQ(a.rect, b.rect);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.colour, b.colour);
        // An object without fill must come back without one, so validity is compared first and the
        // colour just where there is one.
        EXPECT_EQ(a.fill.isValid(), b.fill.isValid());
        if (a.fill.isValid()) {
            EXPECT_EQ(a.fill, b.fill);
        }
        EXPECT_EQ(a.alignment, b.alignment);
        EXPECT_EQ(a.bold, b.bold);
        EXPECT_EQ(a.italic, b.italic);
        EXPECT_EQ(a.fontFamily, b.fontFamily);
        EXPECT_EQ(a.fontSize, b.fontSize);
    }
}

TEST(ReportTemplate, ColoursAreReadInTheirHexForms) {
    // Digits may be in either case, and three digits are the short form, #fff standing for
    // #ffffff. The hash is required, and other lengths or a non-hex letter give no colour rather
    // than an error.
    const std::pair<const char*, std::optional<Colour>> cases[] = {
        {"#000080", Colour(0, 0, 128)},
        {"#F0f0F0", Colour(240, 240, 240)},
        {"#fff", Colour(255, 255, 255)},
        {"#12", std::nullopt},
        {"000080", std::nullopt},
        {"#00008g", std::nullopt},
        {"", std::nullopt},
        {"#0000800", std::nullopt},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(Colour::fromName(text), colour) << text;
    EXPECT_EQ(Colour(0, 0, 128).name(), "#000080");
    EXPECT_EQ(Colour().name(), "");
    EXPECT_FALSE(Colour().isValid());
}

TEST(ReportTemplate, MalformedFilesAreRefusedWithAMessage) {
    // In order: not JSON, a list at the top, another format name, another version, no object list,
    // margins that use up the paper (20 - 10 - 10 = 0), the names A and a, which are one name
    // ignoring case, an unknown colour, and a text where a number belongs.
    const char* cases[] = {
        "not json",
        "[]",
        R"({"format":"other","version":1})",
        R"({"format":"sorvane-report","version":2})",
        R"({"format":"sorvane-report","version":1,"page":{"paperWidth":297,"paperHeight":210,"marginLeft":10,"marginTop":10,"marginRight":10,"marginBottom":10},"band":{"left":0,"top":0,"width":1,"height":1}})",
        R"({"format":"sorvane-report","version":1,"page":{"paperWidth":20,"paperHeight":210,"marginLeft":10,"marginTop":10,"marginRight":10,"marginBottom":10},"band":{"left":0,"top":0,"width":1,"height":1},"objects":[]})",
        R"({"format":"sorvane-report","version":1,"page":{"paperWidth":297,"paperHeight":210,"marginLeft":10,"marginTop":10,"marginRight":10,"marginBottom":10},"band":{"left":0,"top":0,"width":1,"height":1},"objects":[{"name":"A","role":"value","left":0,"top":0,"width":1,"height":1,"size":8},{"name":"a","role":"value","left":0,"top":0,"width":1,"height":1,"size":8}]})",
        R"({"format":"sorvane-report","version":1,"page":{"paperWidth":297,"paperHeight":210,"marginLeft":10,"marginTop":10,"marginRight":10,"marginBottom":10},"band":{"left":0,"top":0,"width":1,"height":1},"objects":[{"name":"A","role":"value","left":0,"top":0,"width":1,"height":1,"size":8,"colour":"notacolour"}]})",
        R"({"format":"sorvane-report","version":1,"page":{"paperWidth":297,"paperHeight":210,"marginLeft":10,"marginTop":10,"marginRight":10,"marginBottom":10},"band":{"left":0,"top":0,"width":1,"height":1},"objects":[{"name":"A","role":"value","left":"x","top":0,"width":1,"height":1,"size":8}]})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        try {
            Report::fromJson(json);
            ADD_FAILURE() << "accepted";
        } catch (const ReportError& e) {
            // Just the opening words are fixed; the rest may tell the cause. Other exception types
            // are not caught here, so an exception of the JSON parser's own type would fail the
            // test.
            EXPECT_TRUE(std::string_view(e.what()).starts_with("Arquivo de relatório inválido")) << e.what();
        }
    }
}
