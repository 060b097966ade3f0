#pragma once
// The balance report as a page of named objects: the template, the texts and colours the
// print command sets on it, and lookup by name. Positions are millimetres from the top-left
// corner of the printable area; texts are UTF-8.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/Geometry.h"

namespace sorvane::report {

enum class ObjectKind { Text, Line };

// What a text object is for; exports use it to write figures as numbers.
enum class CellRole { Title, Heading, Caption, Value, Percent, Blank, Stamp };

struct ReportObject {
    std::string name;
    ObjectKind kind = ObjectKind::Text;
    CellRole role = CellRole::Caption;
    RectMm rect; // a horizontal line has height 0 and its length as width
    std::string fontFamily = "Arial";
    double fontSize = 8.0; // points
    bool bold = false;
    bool italic = false;
    Colour colour = kBlack;
    Alignment alignment;
    Colour fill; // invalid: no fill
    std::string text;
};

// Raised when a template or a saved report cannot be read; the message is for the user.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Report {
public:
    std::string pageName = "Page1";
    SizeMm paperSize{297.0, 210.0}; // landscape A4
    MarginsMm margins{10.0, 10.0, 10.0, 10.0};
    std::string bandName = "ReportTitle1";
    RectMm band; // within the printable area
    Colour bandFill = kWhite;
    std::vector<ReportObject> objects;
    // The file name the PDF, JPEG and XLSX exports propose (without folder or extension).
    std::string exportFileName;

    // The balance report's template, built into the library.
    static Report balanceTemplate();
    // A template or saved report in our JSON form; throws ReportError.
    static Report fromJson(std::string_view json);
    std::string toJson() const;

    // Lookup by name without regard to letter case; nullptr when absent.
    ReportObject* findObject(std::string_view name);
    const ReportObject* findObject(std::string_view name) const;
    // As findObject, but an absent name throws ReportError.
    ReportObject& object(std::string_view name);

    RectMm printableArea() const; // on the sheet
    bool landscape() const { return paperSize.width > paperSize.height; }
    // Every report prepared here is a single sheet.
    int pageCount() const { return 1; }
};

} // namespace sorvane::report
