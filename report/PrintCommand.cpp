/*
 * Turns a snapshot of the dashboard into a filled balance report and shows it. SpeedButton1Click
 * hands the PrintInput to prepareReport, which starts from the template, writes heading, period,
 * file name and stamps, then copies the figures row by row from figureSources(). The finished
 * report goes to the preview. No state is kept between calls, so each click builds its report from
 * its own input.
 */
#include "report/PrintCommand.h"

#include "platform/format/DateTime.h"
#include "report/FigureTable.h"
#include "report/PreviewWindow.h"

namespace sorvane::report {

namespace {

// QString::number ignores the locale, so a year stays "2019" without a grouping separator.
QString plain(int n) {
    return QString::number(n);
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

QString shortDate(Date d, const RegionalSettings& rs) {
    return QString::fromStdString(formatShortDate(d, rs));
}

// Characters a file name cannot hold are replaced, so a store code such as "A/B" cannot
// point the proposed name into another folder.
QString fileNameSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const bool forbidden =
            c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        // One character replaces one character, so "A/B" becomes "A_B" and the reserved length
        // suffices.
        out += forbidden ? QLatin1Char('_') : c;
    }
    return out;
}

} // namespace

QString MonthName(int month) {
    static const char* const names[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                        "Maio",     "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",   "Novembro", "Dezembro"};
    // Guards the array index; month 9 reads names[8], "Setembro".
    if (month < 1 || month > 12) return {};
    return QString::fromUtf8(names[month - 1]);
}

QString exportFileName(const PrintInput& input) {
    const QString prefix =
        input.comparative ? QStringLiteral("Balancete Comparativo - ") : QStringLiteral("Balancete - ");
    const Date d = input.calculationDate;
    // Only the store code needs cleaning, as the rest is fixed text, digits and hyphens.
    return prefix + fileNameSafe(input.storeCode) + QLatin1Char(' ') + plain(dayOf(d)) + QLatin1Char('-') +
           plain(monthOf(d)) + QLatin1Char('-') + plain(yearOf(d));
}

Report prepareReport(const PrintInput& input) {
    Report report = Report::balanceTemplate();
    const RegionalSettings& rs = input.settings;
    const Date calc = input.calculationDate;

    report.object(u"Memo47").text = QStringLiteral("BALANCETE EMPRESARIAL");
    report.object(u"Memo48").text = input.storeCode;
    if (input.comparative) {
        report.object(u"Memo184").text = QStringLiteral("DE ") + shortDate(input.comparisonDate, rs) +
                                         QStringLiteral(" ATÉ ") + shortDate(calc, rs);
        report.object(u"Memo185").text = QStringLiteral("COMPARATIVO");
    } else {
        // The period starts on the first of the calculation month, which is written unpadded: 19
        // September 2019 gives "DE 01/9/2019".
        report.object(u"Memo184").text = QStringLiteral("DE 01/") + plain(monthOf(calc)) + QLatin1Char('/') +
                                         plain(yearOf(calc)) + QStringLiteral(" ATÉ ") + shortDate(calc, rs);
        report.object(u"Memo185").text = MonthName(monthOf(calc)) + QLatin1Char('/') + plain(yearOf(calc));
    }
    report.exportFileName = exportFileName(input);
    report.object(u"Memo187").text = input.calculationStamp;

    // The clock is read once, so the printed date and time belong to the same instant even around
    // midnight.
    const DateTime stamp = input.printedAt ? *input.printedAt : now();
    report.object(u"Memo182").text =
        QStringLiteral("Impresso em: ") + QString::fromStdString(formatShortDate(dateOf(stamp), rs)) +
        QLatin1Char(' ') + QString::fromStdString(formatLongTime(timeOf(stamp), rs));

    for (const FigureSource& f : figureSources()) {
        ReportObject& obj = report.object(QString::fromLatin1(f.object));
        const auto it = input.labels.find(f.label);
        obj.text = it == input.labels.end() ? QString() : it->second.text;
        // An invalid label colour is ignored, leaving the template's colour even where the row
        // allows a change.
        if (!f.keepDesignColour && it != input.labels.end() && it->second.colour.isValid())
            obj.colour = it->second.colour;
    }
    return report;
}

void SpeedButton1Click(const PrintInput& input, QWidget* parent) {
    const Report report = prepareReport(input);
    showPreview(report, parent);
}

} // namespace sorvane::report
