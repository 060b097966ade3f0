#include "dashboard/win32/charts/ChartImage.h"

#include "report/model/SafeWrite.h"
#include "report/win32/ImageEncoding.h"
#include "report/win32/PageImage.h"

namespace sorvane {
namespace {

constexpr double kScreenDpi = 96.0;

} // namespace

std::string chartPng(const ChartData& chart, ChartKind kind) {
    report::PageImage image = report::blankImage(kChartImageWidth, kChartImageHeight, kScreenDpi);
    {
        const ui::CompatibleDc dc(nullptr);
        const ui::Selection selected(dc.get(), image.bitmap.get());
        // The image's own pixels, whatever the screen's scaling: the fonts follow its size.
        const double scale = double(kScreenDpi) / double(ui::scaled(96));
        TChartPainter(scale * 1.4)
            .paint(dc.get(), chart, kind, RECT{0, 0, kChartImageWidth, kChartImageHeight});
        GdiFlush(); // the pixels are read directly afterwards
    }
    return report::encodeImage(image, report::ImageFile::Png, kScreenDpi);
}

void exportChartPng(const ChartData& chart, ChartKind kind, const std::string& utf8Path) {
    report::checkTarget(utf8Path);
    report::writeWholeFile(utf8Path, chartPng(chart, kind));
}

} // namespace sorvane
