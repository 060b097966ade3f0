#include "report/model/PreviewModel.h"

#include <charconv>

namespace sorvane::report {

namespace {

constexpr int kZoomSteps[] = {25, 50, 75, 100, 150, 200, 300, 400};
constexpr int kMinZoom = 10, kMaxZoom = 800;

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Lower case for searching: ASCII and the Latin-1 letters (À..Þ but ×), which covers the
// report's Portuguese texts.
std::string folded(std::string_view utf8) {
    std::string out(utf8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = char(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = char(next + 0x20);
            ++i;
        }
    }
    return out;
}

} // namespace

std::span<const int> zoomSteps() {
    return kZoomSteps;
}

int zoomInFrom(int percent) {
    for (int s : kZoomSteps)
        if (s > percent) return s;
    return kZoomSteps[std::size(kZoomSteps) - 1];
}

int zoomOutFrom(int percent) {
    int next = kZoomSteps[0];
    for (int s : kZoomSteps)
        if (s < percent) next = s;
    return next;
}

std::optional<int> zoomFromText(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != '%') digits += c;
    std::string_view t = trimmed(digits);
    if (t.starts_with('+')) t.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (value < kMinZoom || value > kMaxZoom) return std::nullopt;
    return value;
}

std::string proposedExportName(const Report& report, ExportFormat format) {
    const ExportFormatInfo& info = exportFormatInfo(format);
    if (!info.proposesName || report.exportFileName.empty()) return {};
    return report.exportFileName + "." + info.suffix;
}

std::string proposedPreparedReportName(const Report& report) {
    return (report.exportFileName.empty() ? std::string("Balancete") : report.exportFileName) + "." +
           kPreparedReportSuffix;
}

std::optional<FindResult> findNextText(const Report& report, std::string_view text,
                                       std::string_view current) {
    const std::string_view needle = trimmed(text);
    if (needle.empty()) return std::nullopt;
    const std::string wanted = folded(needle);
    const auto& objs = report.objects;
    std::size_t start = 0;
    for (std::size_t i = 0; i < objs.size(); ++i)
        if (!current.empty() && objs[i].name == current) start = i + 1;
    for (std::size_t k = 0; k < objs.size(); ++k) {
        const ReportObject& o = objs[(start + k) % objs.size()];
        if (o.kind == ObjectKind::Text && folded(o.text).find(wanted) != std::string::npos)
            return FindResult{o.name, "Encontrado: \"" + o.text + "\""};
    }
    return FindResult{{}, "Texto não encontrado: \"" + std::string(needle) + "\""};
}

} // namespace sorvane::report
