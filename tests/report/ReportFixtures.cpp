/*
 * Turns JSON fixtures into the input of a printed report and supplies the file helpers that the
 * report tests share. Loading reads a file below testDir(), collects its labels by name, and maps
 * them to report objects through the list built from the dashboard's panel rows. Golden files live
 * below the same folder. Unusable fixtures throw, while unreadable files are also recorded as test
 * failures.
 */
#include "tests/report/ReportFixtures.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

#include "dashboard/model/PanelTable.h"
#include "platform/format/DateTime.h"
#include "platform/json/Json.h"

namespace sorvane::report::testing {

const std::vector<FigureSource>& figureSources() {
    // Built once, on the first call, and then shared. A row with a percentage yields two entries,
    // value first, both with the row's colour setting.
    static const std::vector<FigureSource> sources = [] {
        std::vector<FigureSource> out;
        for (const PanelRow& row : panelRows()) {
            out.push_back({std::string(row.reportObject), std::string(row.label), row.reportKeepsColour});
            if (row.hasPercentage())
                out.push_back({std::string(row.percentReportObject), std::string(row.percentLabel),
                               row.reportKeepsColour});
        }
        return out;
    }();
    return sources;
}

// Figures follow the order of the panel rows, not of the map. A source without a label is skipped,
// and a label that matches no source is dropped.
std::vector<FigureFill> figuresFromLabels(const std::map<std::string, LabelFigure>& labels) {
    std::vector<FigureFill> figures;
    for (const FigureSource& f : figureSources()) {
        const auto it = labels.find(f.label);
        if (it != labels.end())
            figures.push_back({f.object, it->second.text, it->second.colour, f.keepDesignColour});
    }
    return figures;
}

std::string testDir() {
    // An unset or empty variable falls back to the folder fixed at compile time.
    if (const char* env = std::getenv("SORVANE_SOURCE_DIR"); env && *env)
        return std::string(env) + "/tests/report";
    return SORVANE_REPORT_TEST_DIR;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // ADD_FAILURE rather than ASSERT, which cannot be used in a function that returns a value.
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failure leaves only this function; the caller carries on.
    ASSERT_TRUE(out) << path;
    out << bytes;
}

namespace {

// A missing member and one that is not a string both give an empty string.
std::string member(const json::Value& o, std::string_view key) {
    const auto v = o.find(key);
    return v && v->isString() ? std::string(v->getString()) : std::string();
}

Date parseDate(const std::string& iso) {
    const auto dt = parseIsoDateTime(iso);
    if (!dt) throw std::runtime_error("bad fixture date " + iso);
    return dateOf(*dt);
}

} // namespace

PrintInput loadDashboardFixture(const std::string& name, std::map<std::string, LabelFigure>* labelsOut) {
    const auto doc = json::parse(readBytes(testDir() + "/fixtures/" + name + ".json"));
    if (!doc || !doc->isObject()) throw std::runtime_error("bad fixture " + name);
    const json::Value& o = *doc;
    PrintInput in;
    in.settings = RegionalSettings::brazilian();
    in.storeCode = member(o, "storeCode");
    in.calculationDate = parseDate(member(o, "calculationDate"));
    in.comparisonDate = parseDate(member(o, "comparisonDate"));
    const auto comparative = o.find("comparative");
    in.comparative = comparative && comparative->isBool() && comparative->getBool();
    in.calculationStamp = member(o, "calculationStamp");
    // Unlike the two dates above, an unreadable time does not throw here.
    in.printedAt = parseIsoDateTime(member(o, "printedAt"));
    std::map<std::string, LabelFigure> byName;
    if (const auto labels = o.find("labels"))
        for (const json::Value::Member& m : labels->members())
            byName[std::string(m.name)] = {member(m.value, "text"),
                                           Colour::fromName(member(m.value, "colour")).value_or(Colour())};
    in.figures = figuresFromLabels(byName);
    // Moved only after the figures have been built from it; pass null to skip the labels.
    if (labelsOut) *labelsOut = std::move(byName);
    return in;
}

TempDir::TempDir() {
    namespace fs = std::filesystem;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int i = 0;; ++i) {
        const fs::path p =
            fs::temp_directory_path() / ("report-test-" + std::to_string(stamp) + "-" + std::to_string(i));
        // Returns false when the directory already exists, and the next suffix is tried. Other
        // errors throw, which ends the loop.
        if (fs::create_directory(p)) {
            path_ = p.generic_string();
            return;
        }
    }
}

TempDir::~TempDir() {
    // Selects the overload that reports errors through this object, so a failed clean-up does not
    // throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool updatingGolden() {
    const char* env = std::getenv("SORVANE_UPDATE_GOLDEN");
    // Only the exact text 1 switches updating on; true or yes does not.
    return env && std::string_view(env) == "1";
}

std::string goldenPath(const std::string& name) {
    return testDir() + "/golden/" + name;
}

} // namespace sorvane::report::testing
