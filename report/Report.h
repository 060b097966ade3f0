#pragma once
// The balance report as a page of named objects: the template loaded from the library's
// resources, the texts and colours the print command sets on it, and lookup by name.
// Positions are millimetres from the top-left corner of the printable area.
#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <stdexcept>
#include <vector>

namespace sorvane::report {

enum class ObjectKind { Text, Line };

// What a text object is for; exports use it to write figures as numbers.
enum class CellRole { Title, Heading, Caption, Value, Percent, Blank, Stamp };

struct ReportObject {
    QString name;
    ObjectKind kind = ObjectKind::Text;
    CellRole role = CellRole::Caption;
    QRectF rect; // mm; a horizontal line has height 0 and its length as width
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 8.0; // points
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor fill; // invalid: no fill
    QString text;
};

// Raised when a template or a saved report cannot be read; the message is for the user.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Report {
public:
    QString pageName = QStringLiteral("Page1");
    QSizeF paperSize{297.0, 210.0}; // mm, landscape A4
    QMarginsF margins{10.0, 10.0, 10.0, 10.0};
    QString bandName = QStringLiteral("ReportTitle1");
    QRectF band; // mm within the printable area
    QColor bandFill = Qt::white;
    std::vector<ReportObject> objects;
    // The file name the PDF, JPEG and XLSX exports propose (without folder or extension).
    QString exportFileName;

    // The balance report's template, from the library's resources.
    static Report balanceTemplate();
    // A template or saved report in our JSON form; throws ReportError.
    static Report fromJson(const QByteArray& json);
    QByteArray toJson() const;

    // Lookup by name without regard to letter case; nullptr when absent.
    ReportObject* findObject(QStringView name);
    const ReportObject* findObject(QStringView name) const;
    // As findObject, but an absent name throws ReportError.
    ReportObject& object(QStringView name);

    QRectF printableArea() const; // mm on the sheet
    // Every report prepared here is a single sheet.
    int pageCount() const { return 1; }
};

} // namespace sorvane::report
