#pragma once
// A figure's chart as a PNG file: drawn by the chart painter into a bitmap and encoded by the
// Windows Imaging Component, then written through the safe whole-file write.
#include <string>

#include "dashboard/model/ChartData.h"
#include "dashboard/win32/charts/ChartPainter.h"

namespace sorvane {

// The PNG file's bytes of the chart, kChartImageWidth x kChartImageHeight pixels.
inline constexpr int kChartImageWidth = 1200;
inline constexpr int kChartImageHeight = 640;
std::string chartPng(const ChartData& chart, ChartKind kind);

// Throws report::ExportError with the reason in Portuguese.
void exportChartPng(const ChartData& chart, ChartKind kind, const std::string& utf8Path);

} // namespace sorvane
