#pragma once
// Helpers of the report tests: dashboard fixtures, golden files, temp folders, poppler.
#include <QString>
#include <QStringList>
#include <map>
#include <string>

#include "report/model/PrintCommand.h"

namespace sorvane::report::testing {

// tests/report in the source tree.
QString testDir();
// A dashboard state from tests/report/fixtures/<name>.json, under Brazilian settings; labels
// receives the fixture's figure labels by name when given (to change some and fill again).
PrintInput loadDashboardFixture(const QString& name, std::map<std::string, LabelFigure>* labels = nullptr);
// SORVANE_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing with them.
bool updatingGolden();
QString goldenPath(const QString& name);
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

} // namespace sorvane::report::testing
