// The JSON form of a report: the template built into the library and the prepared-report
// file the preview saves and opens again.
#include <string>

#include "platform/json/Json.h"
#include "report/model/Report.h"

namespace sorvane::report {

namespace {

// toJson writes both values and fromJson demands them, so changing either makes reports already
// saved unreadable.
constexpr std::string_view kFormat = "sorvane-report";
constexpr int kVersion = 1;

struct RoleName {
    CellRole role;
    const char* name;
};
// Serves reading and writing alike. A role missing here would be left out by toJson, and
// readObject would then refuse the object.
constexpr RoleName kRoles[] = {
    {CellRole::Title, "title"}, {CellRole::Heading, "heading"}, {CellRole::Caption, "caption"},
    {CellRole::Value, "value"}, {CellRole::Percent, "percent"}, {CellRole::Blank, "blank"},
    {CellRole::Stamp, "stamp"},
};

// Never returns, which is why callers can use a value right after the check that calls this.
[[noreturn]] void bad(const std::string& what) {
    throw ReportError("Arquivo de relatório inválido: " + what + ".");
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A member of an object (none when absent or when o is no object).
std::optional<json::Value> member(const json::Value& o, std::string_view key) {
    return o.isObject() ? o.find(key) : std::nullopt;
}

// A member of another type counts as absent and gives the fallback, not an error.
std::string stringOr(const json::Value& o, std::string_view key, std::string_view fallback) {
    const auto v = member(o, key);
    return v && v->isString() ? std::string(v->getString()) : std::string(fallback);
}

bool flag(const json::Value& o, std::string_view key) {
    const auto v = member(o, key);
    return v && v->isBool() && v->getBool();
}

// Numbers have no fallback: an absent or non-numeric one ends the reading, and owner tells the
// user which object or section lacks it.
double number(const json::Value& o, std::string_view key, std::string_view owner) {
    const auto v = member(o, key);
    if (!v || !v->isNumber()) bad(inQuotes(owner) + " sem o valor numérico " + inQuotes(key));
    return v->getDouble();
}

// An absent or null member gives an invalid colour, which callers read as "none"; a member that is
// present but names no colour is an error.
Colour colour(const json::Value& o, std::string_view key, std::string_view owner) {
    const auto v = member(o, key);
    if (!v || v->isNull()) return {};
    const auto c = v->isString() ? Colour::fromName(v->getString()) : std::nullopt;
    if (!c) bad("cor inválida em " + inQuotes(owner));
    return *c;
}

// Reads words separated by bars, in any order: "right|vcenter" sets both directions. A direction
// not mentioned keeps Alignment's default, and of two words for the same direction the later one
// wins.
Alignment parseAlignment(std::string_view text, std::string_view owner) {
    Alignment a;
    while (!text.empty()) {
        const std::size_t bar = text.find('|');
        const std::string_view part = text.substr(0, bar);
        // After the last part there is no bar; text becomes empty and the loop ends.
        text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
        if (part.empty()) continue;
        if (part == "left")
            a.horizontal = HAlign::Left;
        else if (part == "right")
            a.horizontal = HAlign::Right;
        else if (part == "center")
            a.horizontal = HAlign::Center;
        else if (part == "vcenter")
            a.vertical = VAlign::Center;
        else if (part == "bottom")
            a.vertical = VAlign::Bottom;
        else
            bad("alinhamento " + inQuotes(part) + " em " + inQuotes(owner));
    }
    return a;
}

// Writes only words parseAlignment knows. A vertical alignment other than centre or bottom has no
// word and is left out.
std::string alignmentText(Alignment a) {
    std::string h = a.horizontal == HAlign::Right    ? "right"
                    : a.horizontal == HAlign::Center ? "center"
                                                     : "left";
    if (a.vertical == VAlign::Center)
        h += "|vcenter";
    else if (a.vertical == VAlign::Bottom)
        h += "|bottom";
    return h;
}

ReportObject readObject(const json::Value& o) {
    ReportObject obj;
    // The name is read first because the messages below quote it.
    obj.name = stringOr(o, "name", "");
    if (obj.name.empty()) bad("objeto sem nome");
    const std::string kind = stringOr(o, "kind", "text");
    if (kind == "line") {
        obj.kind = ObjectKind::Line;
        // A line is stored without a height, and the early return spares it the role, size and
        // font that a text object must pass.
        obj.rect = {number(o, "left", obj.name), number(o, "top", obj.name), number(o, "width", obj.name),
                    0.0};
        obj.colour = colour(o, "colour", obj.name);
        if (!obj.colour.isValid()) obj.colour = kBlack;
        return obj;
    }
    if (kind != "text") bad("tipo de objeto " + inQuotes(kind));
    const std::string role = stringOr(o, "role", "");
    bool known = false;
    for (const RoleName& rn : kRoles)
        if (role == rn.name) {
            obj.role = rn.role;
            known = true;
        }
    // An absent role arrives here as an empty text, which matches no entry, so a text object must
    // state its role.
    if (!known) bad("papel " + inQuotes(role) + " em " + inQuotes(obj.name));
    obj.rect = {number(o, "left", obj.name), number(o, "top", obj.name), number(o, "width", obj.name),
                number(o, "height", obj.name)};
    if (obj.rect.width <= 0 || obj.rect.height <= 0) bad("tamanho de " + inQuotes(obj.name));
    // The fallback is the default ReportObject already holds.
    obj.fontFamily = stringOr(o, "font", obj.fontFamily);
    obj.fontSize = number(o, "size", obj.name);
    if (obj.fontSize <= 0 || obj.fontSize > 200) bad("tamanho de fonte de " + inQuotes(obj.name));
    obj.bold = flag(o, "bold");
    obj.italic = flag(o, "italic");
    obj.colour = colour(o, "colour", obj.name);
    // Text without a colour is drawn black, whereas a missing fill below stays invalid and means
    // no fill.
    if (!obj.colour.isValid()) obj.colour = kBlack;
    obj.alignment = parseAlignment(stringOr(o, "align", ""), obj.name);
    obj.fill = colour(o, "fill", obj.name);
    obj.text = stringOr(o, "text", "");
    return obj;
}

} // namespace

// Format and version are checked before any content, so a foreign file gets a message of its own
// and not one about a missing number. The report is built in a local object; a failure at any step
// throws and hands the caller nothing half read.
Report Report::fromJson(std::string_view text) {
    const std::optional<json::Value> doc = json::parse(text);
    if (!doc || !doc->isObject()) bad("não é um documento JSON");
    const json::Value& root = *doc;
    if (stringOr(root, "format", "") != kFormat) bad("não é um relatório do Balancete");
    const auto version = member(root, "version");
    // Compared as a double, so 1 and 1.0 both pass and 1.5 is refused.
    if (!version || !version->isNumber() || version->getDouble() != kVersion) bad("versão não suportada");

    Report r;
    // An absent page becomes a default value, and the missing paperWidth is then what gets
    // reported.
    const json::Value page = member(root, "page").value_or(json::Value());
    r.pageName = stringOr(page, "name", r.pageName);
    r.paperSize = {number(page, "paperWidth", r.pageName), number(page, "paperHeight", r.pageName)};
    r.margins = {number(page, "marginLeft", r.pageName), number(page, "marginTop", r.pageName),
                 number(page, "marginRight", r.pageName), number(page, "marginBottom", r.pageName)};
    // The paper alone is not enough to check: a sheet 210 wide with side margins of 110 each would
    // leave a width of -10.
    if (r.paperSize.width <= 0 || r.paperSize.height <= 0 || r.printableArea().width <= 0 ||
        r.printableArea().height <= 0)
        bad("tamanho de página");

    const json::Value band = member(root, "band").value_or(json::Value());
    r.bandName = stringOr(band, "name", r.bandName);
    r.band = {number(band, "left", r.bandName), number(band, "top", r.bandName),
              number(band, "width", r.bandName), number(band, "height", r.bandName)};
    // Replaces the white default even when the member is absent, so a band saved without a fill,
    // which toJson leaves out, comes back without one.
    r.bandFill = colour(band, "fill", r.bandName);
    r.exportFileName = stringOr(root, "exportFileName", "");

    const auto objects = member(root, "objects");
    // The list itself is required, but it may be empty.
    if (!objects || !objects->isArray()) bad("sem a lista de objetos");
    for (const json::Value& v : objects->elements()) {
        ReportObject obj = readObject(v);
        // findObject ignores letter case, so "memo1" after "Memo1" counts as repeated. Accepting
        // both would leave the second out of reach of a lookup by name.
        if (r.findObject(obj.name)) bad("objeto " + inQuotes(obj.name) + " repetido");
        r.objects.push_back(std::move(obj));
    }
    return r;
}

// The keys must match those fromJson and readObject look up. Only the orientation is not read
// back: it follows from the paper's width and height.
std::string Report::toJson() const {
    json::Writer w;
    w.beginObject();
    w.key("format").value(kFormat);
    w.key("version").value(kVersion);
    w.key("page").beginObject();
    w.key("name").value(pageName);
    w.key("paperWidth").value(paperSize.width);
    w.key("paperHeight").value(paperSize.height);
    w.key("orientation").value(landscape() ? "landscape" : "portrait");
    w.key("marginLeft").value(margins.left);
    w.key("marginTop").value(margins.top);
    w.key("marginRight").value(margins.right);
    w.key("marginBottom").value(margins.bottom);
    w.endObject();
    w.key("band").beginObject();
    w.key("name").value(bandName);
    w.key("left").value(band.left);
    w.key("top").value(band.top);
    w.key("width").value(band.width);
    w.key("height").value(band.height);
    if (bandFill.isValid()) w.key("fill").value(bandFill.name());
    w.endObject();
    w.key("exportFileName").value(exportFileName);
    w.key("objects").beginArray();
    for (const ReportObject& obj : objects) {
        w.beginObject();
        w.key("name").value(obj.name);
        // Text is the kind readObject assumes, so only lines state theirs.
        if (obj.kind == ObjectKind::Line) w.key("kind").value("line");
        w.key("left").value(obj.rect.left);
        w.key("top").value(obj.rect.top);
        w.key("width").value(obj.rect.width);
        w.key("colour").value(obj.colour.name());
        // What follows is skipped for lines, for which readObject reads none of it.
        if (obj.kind == ObjectKind::Text) {
            for (const RoleName& rn : kRoles)
                if (rn.role == obj.role) w.key("role").value(rn.name);
            w.key("height").value(obj.rect.height);
            w.key("font").value(obj.fontFamily);
            w.key("size").value(obj.fontSize);
            // Written only when set, since flag takes an absent member as false.
            if (obj.bold) w.key("bold").value(true);
            if (obj.italic) w.key("italic").value(true);
            w.key("align").value(alignmentText(obj.alignment));
            if (obj.fill.isValid()) w.key("fill").value(obj.fill.name());
            w.key("text").value(obj.text);
        }
        w.endObject();
    }
    w.endArray();
    w.endObject();
    return w.take();
}

} // namespace sorvane::report
