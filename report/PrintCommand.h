#pragma once
// The dashboard's print command: copies the figures on screen into the balance report,
// composes its heading and stamps and opens the modal preview.
#include <QColor>
#include <QString>
#include <map>
#include <optional>
#include <string>

#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"
#include "report/Report.h"

class QWidget;

namespace sorvane::report {

// What a dashboard figure label shows: its caption and its current font colour.
struct LabelFigure {
    QString text;
    QColor colour = Qt::black;
};

// Everything the print command reads, taken from the dashboard when the button is clicked.
struct PrintInput {
    // Caption and font colour of the dashboard's figure and percentage labels by name
    // ("Label3", "Label140", "lf1", "sa9", ...). A label missing here prints an empty cell.
    std::map<std::string, LabelFigure> labels;
    QString calculationStamp; // caption of Label141
    QString storeCode;        // field cd of the current balance row (may be empty)
    Date calculationDate{};   // Dt1
    Date comparisonDate{};    // Dt2
    bool comparative = false; // Dt2's check box
    RegionalSettings settings = regionalSettings();
    std::optional<DateTime> printedAt; // the clock; now() when unset
};

// "Janeiro" .. "Dezembro" for 1..12, empty for any other number.
QString MonthName(int month);

// "Balancete - CORVELO 19-9-2019" / "Balancete Comparativo - ..."; characters not allowed
// in file names that come from the store code are replaced by "_".
QString exportFileName(const PrintInput& input);

// Fills a fresh copy of the template: heading, stamps, export file name and the figures.
Report prepareReport(const PrintInput& input);

// The print button: prepares the report anew and shows it in the modal, maximised
// preview; returns when the user closes the preview.
void SpeedButton1Click(const PrintInput& input, QWidget* parent);

} // namespace sorvane::report
