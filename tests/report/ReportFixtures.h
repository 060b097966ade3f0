#pragma once
// Test data of the report tests, without Qt: the folder tests/report, the dashboard fixtures
// and the golden files.
#include <map>
#include <string>
#include <vector>

#include "report/model/PrintCommand.h"

namespace sorvane::report::testing {

// A figure object of the report, the dashboard label that fills it and whether it keeps the
// template's colour: the dashboard's panel table, figure then percentage, in panel order.
struct FigureSource {
    std::string object;
    std::string label;
    bool keepDesignColour;
};
const std::vector<FigureSource>& figureSources();

// What a dashboard figure label shows: its caption and its font colour.
struct LabelFigure {
    std::string text;
    Colour colour = kBlack;
};
// The print command's figure list for labels keyed by name ("Label3", "lf1", ...); labels
// absent from the map are left out (their objects print empty).
std::vector<FigureFill> figuresFromLabels(const std::map<std::string, LabelFigure>& labels);

// tests/report in the source tree.
std::string testDir();
// A dashboard state from tests/report/fixtures/<name>.json, under Brazilian settings; labels
// receives the fixture's figure labels by name when given (to change some and fill again).
PrintInput loadDashboardFixture(const std::string& name,
                                std::map<std::string, LabelFigure>* labels = nullptr);
// SORVANE_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing with them.
bool updatingGolden();
std::string goldenPath(const std::string& name);
std::string readBytes(const std::string& path); // a test failure when unreadable
void writeBytes(const std::string& path, const std::string& bytes);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace sorvane::report::testing
