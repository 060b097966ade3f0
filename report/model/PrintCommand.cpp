/*
 * Turns the values taken from the dashboard into a finished report. prepareReport starts from a
 * new template, sets the heading, period, stamps and export name, and leaves the figures to
 * fillFigures. Objects are reached by name through Report::object, so a template without one of
 * them ends the fill with a ReportError.
 */
#include "report/model/PrintCommand.h"

namespace sorvane::report {

namespace {

std::string plain(int n) {
    return std::to_string(n);
}

int monthOf(Date d) {
    return static_cast<int>(static_cast<unsigned>(d.month()));
}
int dayOf(Date d) {
    return static_cast<int>(static_cast<unsigned>(d.day()));
}
int yearOf(Date d) {
    return static_cast<int>(d.year());
}

bool isFigure(const ReportObject& o) {
    return o.kind == ObjectKind::Text && (o.role == CellRole::Value || o.role == CellRole::Percent);
}

} // namespace

std::string fileNameSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The control characters U+0080 to U+009F take two bytes in UTF-8, C2 and 80 to 9F. The
        // pair becomes a single "_"; other characters that begin with C2, such as "º" (C2 BA), are
        // copied.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c1) {
            out += '_';
            ++i;
        } else if (c < 0x20 || c == 0x7F ||
                   std::string_view("/\\:*?\"<>|").find(char(c)) != std::string_view::npos) {
            out += '_';
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string MonthName(int month) {
    static const char* const names[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                        "Maio",     "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",   "Novembro", "Dezembro"};
    if (month < 1 || month > 12) return {};
    return names[month - 1];
}

std::string exportFileName(const PrintInput& input) {
    const std::string prefix = input.comparative ? "Balancete Comparativo - " : "Balancete - ";
    const Date d = input.calculationDate;
    // Day and month are not padded: 5 March 2020 ends the name with "5-3-2020".
    return prefix + fileNameSafe(input.storeCode) + ' ' + plain(dayOf(d)) + '-' + plain(monthOf(d)) + '-' +
           plain(yearOf(d));
}

void fillFigures(Report& report, std::span<const FigureFill> figures) {
    // Has to run before the copying, so that a figure missing from the list does not keep the
    // template's text.
    for (ReportObject& o : report.objects)
        if (isFigure(o)) o.text.clear();
    for (const FigureFill& f : figures) {
        // Throws for an unknown name after earlier figures have already been written. When an
        // object is listed twice, the later text wins.
        ReportObject& obj = report.object(f.object);
        obj.text = f.text;
        if (!f.keepDesignColour && f.colour.isValid()) obj.colour = f.colour;
    }
}

Report prepareReport(const PrintInput& input) {
    Report report = Report::balanceTemplate();
    const RegionalSettings& rs = input.settings;
    const Date calc = input.calculationDate;

    report.object("Memo47").text = "BALANCETE EMPRESARIAL";
    report.object("Memo48").text = input.storeCode;
    if (input.comparative) {
        report.object("Memo184").text =
            "DE " + formatShortDate(input.comparisonDate, rs) + " ATÉ " + formatShortDate(calc, rs);
        report.object("Memo185").text = "COMPARATIVO";
    } else {
        // The period runs from the first of the calculation month to the calculation date: for 19
        // September 2019 it starts with "DE 01/9/2019".
        report.object("Memo184").text =
            "DE 01/" + plain(monthOf(calc)) + '/' + plain(yearOf(calc)) + " ATÉ " + formatShortDate(calc, rs);
        report.object("Memo185").text = MonthName(monthOf(calc)) + '/' + plain(yearOf(calc));
    }
    report.exportFileName = exportFileName(input);
    report.object("Memo187").text = input.calculationStamp;

    // The clock is read once, so that date and time describe the same moment even around midnight.
    const DateTime stamp = input.printedAt ? *input.printedAt : now();
    report.object("Memo182").text =
        "Impresso em: " + formatShortDate(dateOf(stamp), rs) + ' ' + formatLongTime(timeOf(stamp), rs);

    fillFigures(report, input.figures);
    return report;
}

} // namespace sorvane::report
