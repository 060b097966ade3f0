/*
 * Reads a report from JSON, writes it back and finds its objects by name. fromJson checks the
 * header, then the page, the band and the objects in turn, and the first problem ends the reading
 * with a ReportError, so a caller never gets a half-filled report. toJson leaves out what fromJson
 * fills in by default, such as an absent fill or a false bold. balanceTemplate passes the embedded
 * template through the same checks and hands out copies.
 */
#include "report/Report.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands at file
// level. The call registers the resources explicitly, as Qt needs when they are linked in from a
// static library.
static void initReportResources() {
    Q_INIT_RESOURCE(report);
}

namespace sorvane::report {

namespace {

constexpr auto kFormat = "sorvane-report";
constexpr int kVersion = 1;

struct RoleName {
    CellRole role;
    const char* name;
};
constexpr RoleName kRoles[] = {
    {CellRole::Title, "title"}, {CellRole::Heading, "heading"}, {CellRole::Caption, "caption"},
    {CellRole::Value, "value"}, {CellRole::Percent, "percent"}, {CellRole::Blank, "blank"},
    {CellRole::Stamp, "stamp"},
};

// Does not return, so the callers carry on after a check without an else branch.
[[noreturn]] void bad(const QString& what) {
    throw ReportError(QStringLiteral("Arquivo de relatório inválido: %1.").arg(what).toStdString());
}

// Accepts JSON numbers only: the string "12" is refused, while a written 0 passes. The owner's
// name goes into the message so that the user can find the entry.
double number(const QJsonObject& o, const char* key, const QString& owner, bool required = true) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() && !required) return 0.0;
    if (!v.isDouble())
        bad(QStringLiteral("\"%1\" sem o valor numérico \"%2\"").arg(owner, QLatin1String(key)));
    return v.toDouble();
}

// A missing or null entry gives an invalid colour, which the callers take as "no fill" or replace
// with black. Anything else must be a string that QColor can read; a number turns into an empty
// string here and is refused.
QColor colour(const QJsonObject& o, const char* key, const QString& owner) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return {};
    const QColor c = QColor::fromString(v.toString());
    if (!v.isString() || !c.isValid()) bad(QStringLiteral("cor inválida em \"%1\"").arg(owner));
    return c;
}

QString colourText(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// Joins words separated by "|" into Qt flags, so "right|vcenter" becomes AlignRight |
// AlignVCenter. The vertical part is kept apart because it starts as top and a later word replaces
// it. Unknown words are refused, and an empty text gives left and top.
Qt::Alignment parseAlignment(const QString& text, const QString& owner) {
    Qt::Alignment a;
    Qt::Alignment vertical = Qt::AlignTop;
    for (const QString& part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("left"))
            a |= Qt::AlignLeft;
        else if (part == QLatin1String("right"))
            a |= Qt::AlignRight;
        else if (part == QLatin1String("center"))
            a |= Qt::AlignHCenter;
        else if (part == QLatin1String("vcenter"))
            vertical = Qt::AlignVCenter;
        else if (part == QLatin1String("bottom"))
            vertical = Qt::AlignBottom;
        else
            bad(QStringLiteral("alinhamento \"%1\" em \"%2\"").arg(part, owner));
    }
    if (!(a & Qt::AlignHorizontal_Mask)) a |= Qt::AlignLeft;
    return a | vertical;
}

// The inverse of parseAlignment. Top is not written, since parsing assumes it when no vertical
// word is present: left and top become just "left".
QString alignmentText(Qt::Alignment a) {
    QString h = (a & Qt::AlignRight)     ? QStringLiteral("right")
                : (a & Qt::AlignHCenter) ? QStringLiteral("center")
                                         : QStringLiteral("left");
    if (a & Qt::AlignVCenter)
        h += QStringLiteral("|vcenter");
    else if (a & Qt::AlignBottom)
        h += QStringLiteral("|bottom");
    return h;
}

} // namespace

Report Report::fromJson(const QByteArray& json) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        bad(QStringLiteral("não é um documento JSON"));
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormat))
        bad(QStringLiteral("não é um relatório do Balancete"));
    // toInt gives 0 for a missing or non-integer value, so such a file is refused here too.
    if (root.value(QLatin1String("version")).toInt() != kVersion) bad(QStringLiteral("versão não suportada"));

    Report r;
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    // Read before the numbers because their error messages name the page.
    r.pageName = page.value(QLatin1String("name")).toString(r.pageName);
    r.paperSize = {number(page, "paperWidth", r.pageName), number(page, "paperHeight", r.pageName)};
    r.margins = {number(page, "marginLeft", r.pageName), number(page, "marginTop", r.pageName),
                 number(page, "marginRight", r.pageName), number(page, "marginBottom", r.pageName)};
    // Margins can use up the paper even when its size is positive: 150 mm on both sides of a 297
    // mm sheet leaves a width of -3. The renderer also divides by the paper size, so zero must not
    // get through.
    if (r.paperSize.width() <= 0 || r.paperSize.height() <= 0 || r.printableArea().width() <= 0 ||
        r.printableArea().height() <= 0)
        bad(QStringLiteral("tamanho de página"));

    const QJsonObject band = root.value(QLatin1String("band")).toObject();
    r.bandName = band.value(QLatin1String("name")).toString(r.bandName);
    r.band = {number(band, "left", r.bandName), number(band, "top", r.bandName),
              number(band, "width", r.bandName), number(band, "height", r.bandName)};
    // Without a "fill" entry this replaces the member's default white with an invalid colour, so
    // the band is left unpainted. That matches toJson, which omits an invalid fill.
    r.bandFill = colour(band, "fill", r.bandName);
    r.exportFileName = root.value(QLatin1String("exportFileName")).toString();

    const QJsonValue objects = root.value(QLatin1String("objects"));
    if (!objects.isArray()) bad(QStringLiteral("sem a lista de objetos"));
    for (const QJsonValue& v : objects.toArray()) {
        // An entry that is not an object becomes an empty one and fails the name check below.
        const QJsonObject o = v.toObject();
        ReportObject obj;
        obj.name = o.value(QLatin1String("name")).toString();
        if (obj.name.isEmpty()) bad(QStringLiteral("objeto sem nome"));
        // findObject ignores letter case, so "Total" and "TOTAL" count as the same name. A second
        // one could never be reached by lookup, as the search stops at the first match.
        if (r.findObject(obj.name)) bad(QStringLiteral("objeto \"%1\" repetido").arg(obj.name));
        const QString kind = o.value(QLatin1String("kind")).toString(QStringLiteral("text"));
        // A line needs only its position, length and colour. Its height is set to 0 whatever the
        // file says, and it is stored before the role, font and text checks, which do not apply to
        // it.
        if (kind == QLatin1String("line")) {
            obj.kind = ObjectKind::Line;
            obj.rect = {number(o, "left", obj.name), number(o, "top", obj.name), number(o, "width", obj.name),
                        0.0};
            obj.colour = colour(o, "colour", obj.name);
            if (!obj.colour.isValid()) obj.colour = Qt::black;
            r.objects.push_back(std::move(obj));
            continue;
        }
        if (kind != QLatin1String("text")) bad(QStringLiteral("tipo de objeto \"%1\"").arg(kind));
        const QString role = o.value(QLatin1String("role")).toString();
        // The role has no default in the file: a missing one reads as an empty string, matches no
        // table entry and is refused.
        bool known = false;
        for (const RoleName& rn : kRoles)
            if (role == QLatin1String(rn.name)) {
                obj.role = rn.role;
                known = true;
            }
        if (!known) bad(QStringLiteral("papel \"%1\" em \"%2\"").arg(role, obj.name));
        obj.rect = {number(o, "left", obj.name), number(o, "top", obj.name), number(o, "width", obj.name),
                    number(o, "height", obj.name)};
        if (obj.rect.width() <= 0 || obj.rect.height() <= 0)
            bad(QStringLiteral("tamanho de \"%1\"").arg(obj.name));
        obj.fontFamily = o.value(QLatin1String("font")).toString(obj.fontFamily);
        obj.fontSize = number(o, "size", obj.name);
        // Sizes above 0 and up to 200 points pass, 200 included.
        if (obj.fontSize <= 0 || obj.fontSize > 200)
            bad(QStringLiteral("tamanho de fonte de \"%1\"").arg(obj.name));
        obj.bold = o.value(QLatin1String("bold")).toBool();
        obj.italic = o.value(QLatin1String("italic")).toBool();
        obj.colour = colour(o, "colour", obj.name);
        if (!obj.colour.isValid()) obj.colour = Qt::black;
        obj.alignment = parseAlignment(o.value(QLatin1String("align")).toString(), obj.name);
        obj.fill = colour(o, "fill", obj.name);
        obj.text = o.value(QLatin1String("text")).toString();
        r.objects.push_back(std::move(obj));
    }
    return r;
}

// Writes the form that fromJson reads, so a new member has to be added in both. The orientation is
// derived from the paper size and is not read back; a square sheet counts as portrait.
QByteArray Report::toJson() const {
    QJsonObject root;
    root.insert(QLatin1String("format"), QLatin1String(kFormat));
    root.insert(QLatin1String("version"), kVersion);
    root.insert(QLatin1String("page"),
                QJsonObject{{QLatin1String("name"), pageName},
                            {QLatin1String("paperWidth"), paperSize.width()},
                            {QLatin1String("paperHeight"), paperSize.height()},
                            {QLatin1String("orientation"), paperSize.width() > paperSize.height()
                                                               ? QLatin1String("landscape")
                                                               : QLatin1String("portrait")},
                            {QLatin1String("marginLeft"), margins.left()},
                            {QLatin1String("marginTop"), margins.top()},
                            {QLatin1String("marginRight"), margins.right()},
                            {QLatin1String("marginBottom"), margins.bottom()}});
    QJsonObject b{{QLatin1String("name"), bandName},
                  {QLatin1String("left"), band.left()},
                  {QLatin1String("top"), band.top()},
                  {QLatin1String("width"), band.width()},
                  {QLatin1String("height"), band.height()}};
    if (bandFill.isValid()) b.insert(QLatin1String("fill"), colourText(bandFill));
    root.insert(QLatin1String("band"), b);
    root.insert(QLatin1String("exportFileName"), exportFileName);
    QJsonArray list;
    for (const ReportObject& obj : objects) {
        QJsonObject o{{QLatin1String("name"), obj.name},
                      {QLatin1String("left"), obj.rect.left()},
                      {QLatin1String("top"), obj.rect.top()},
                      {QLatin1String("width"), obj.rect.width()},
                      {QLatin1String("colour"), colourText(obj.colour)}};
        // Only lines carry a kind, because fromJson takes an object without one as text.
        if (obj.kind == ObjectKind::Line) {
            o.insert(QLatin1String("kind"), QLatin1String("line"));
        } else {
            // Each role needs an entry in kRoles: without one no role would be written, and
            // fromJson would refuse the saved report.
            for (const RoleName& rn : kRoles)
                if (rn.role == obj.role) o.insert(QLatin1String("role"), QLatin1String(rn.name));
            o.insert(QLatin1String("height"), obj.rect.height());
            o.insert(QLatin1String("font"), obj.fontFamily);
            o.insert(QLatin1String("size"), obj.fontSize);
            if (obj.bold) o.insert(QLatin1String("bold"), true);
            if (obj.italic) o.insert(QLatin1String("italic"), true);
            o.insert(QLatin1String("align"), alignmentText(obj.alignment));
            if (obj.fill.isValid()) o.insert(QLatin1String("fill"), colourText(obj.fill));
            o.insert(QLatin1String("text"), obj.text);
        }
        list.append(o);
    }
    root.insert(QLatin1String("objects"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Report Report::balanceTemplate() {
    // Parsed once; every print works on its own copy.
    static const Report parsed = [] {
        // Must run before the file is opened, so that the resource path can be found. If anything
        // in this initialiser throws, the static stays unset and the next call tries again.
        initReportResources();
        QFile file(QStringLiteral(":/report/BalanceTemplate.json"));
        if (!file.open(QIODevice::ReadOnly))
            throw ReportError("O modelo do balancete não está disponível na biblioteca.");
        return fromJson(file.readAll());
    }();
    return parsed;
}

// Searches in list order. The pointer leads into the objects vector, so adding or removing objects
// can leave it dangling.
ReportObject* Report::findObject(QStringView name) {
    for (ReportObject& o : objects)
        if (QStringView(o.name).compare(name, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

// Shares the search with the other overload, which changes nothing itself; the result becomes a
// pointer to const again on return.
const ReportObject* Report::findObject(QStringView name) const {
    return const_cast<Report*>(this)->findObject(name);
}

// For names that the report must contain. The reference is bound to the objects vector just like
// findObject's pointer.
ReportObject& Report::object(QStringView name) {
    if (ReportObject* o = findObject(name)) return *o;
    throw ReportError(
        QStringLiteral("O objeto \"%1\" não existe no relatório.").arg(name.toString()).toStdString());
}

// Built from two corners, not from a size: A4 landscape with 10 mm margins runs from (10, 10) to
// (287, 200), which is 277 by 190 mm. Margins that are too large give a negative width or height,
// which fromJson tests for.
QRectF Report::printableArea() const {
    return QRectF(QPointF(margins.left(), margins.top()),
                  QPointF(paperSize.width() - margins.right(), paperSize.height() - margins.bottom()));
}

} // namespace sorvane::report
