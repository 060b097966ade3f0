#pragma once
// Helpers of the Qt back ends' tests: the shared fixtures with Qt types, files, poppler.
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

#include "report/model/PrintCommand.h"
#include "tests/report/ReportFixtures.h"

namespace sorvane::report::testing {

inline PrintInput loadDashboardFixture(const QString& name,
                                       std::map<std::string, LabelFigure>* labels = nullptr) {
    return loadDashboardFixture(name.toStdString(), labels);
}
inline QString goldenPath(const QString& name) {
    return QString::fromStdString(goldenPath(name.toStdString()));
}
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Runs a program and returns its standard output; exitCode receives its status (-1 when
// it could not start).
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr);

// Extracted text of a PDF (pdftotext), ligatures expanded, blanks collapsed, one line per
// text line, empty lines dropped.
QString pdfText(const QString& pdfPath);
// A pdfinfo field ("Pages", "Page size").
QString pdfInfo(const QString& pdfPath, const QString& field);
// The PDF's first page as a picture at dpi (pdftoppm), made in dir.
QImage rasterise(const QString& pdf, const QString& dir, int dpi);
// Mean absolute difference per channel (0..255) of two images of the same size.
double meanDifference(const QImage& a, const QImage& b);
// True when no pixel of the region is darker than light grey.
bool regionIsWhite(const QImage& img, const QRect& r);

} // namespace sorvane::report::testing
