// sorvane-report: renders the balance report of a store and date to a file without a
// window, for scheduled reports. It fetches the balance through the same client as the
// dashboard, works out the panel's figure texts and colours the same way, and fills the
// page through the same print command code.
//
//   sorvane-report --store KEY --date YYYY-MM-DD [--compare YYYY-MM-DD]
//                  --format pdf|jpeg|xlsx|html|xml --output FILE [connection options]
//
// Exit status: 0 when the file was written, 1 when the service or the export failed,
// 2 for wrong options.
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "client/Velmora.Connection.h"
#include "client/Velmora.View.h"
#include "dashboard/model/BalanceView.h"
#include "dashboard/model/PanelFigures.h"
#include "dashboard/model/PrintFigures.h"
#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"
#include "platform/format/Text.h"
#include "platform/ui/SystemSettings.h"
#include "report/model/PrintCommand.h"
#include "report/qt/Exports.h"
#include "shell/StoreTable.h"
#include "tools/common/CommandLine.h"
#include "tools/common/ConnectionOptions.h"

using namespace sorvane;

namespace {

using tools::kExitOk;

[[noreturn]] void usage(const QString& message) {
    throw tools::UsageError(message.toStdString());
}
[[noreturn]] void failed(const QString& message) {
    throw tools::ToolFailure(message.toStdString());
}

Date parseIsoDate(const QString& text, const char* option) {
    const auto dt = parseIsoDateTime(text.trimmed().toStdString());
    if (!dt || text.trimmed().size() != 10)
        usage(QStringLiteral("Data inválida em --%1: \"%2\" (use AAAA-MM-DD).")
                  .arg(QLatin1String(option), text));
    return dateOf(*dt);
}

std::optional<report::ExportFormat> formatOf(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("pdf")) return report::ExportFormat::Pdf;
    if (n == QLatin1String("jpeg") || n == QLatin1String("jpg")) return report::ExportFormat::Jpeg;
    if (n == QLatin1String("xlsx")) return report::ExportFormat::Xlsx;
    if (n == QLatin1String("html")) return report::ExportFormat::Html;
    if (n == QLatin1String("xml")) return report::ExportFormat::Xml;
    return std::nullopt;
}

constexpr tools::OptionSpec kReportOptions[] = {
    {"store", "LOJA", "chave da loja (ex.: corvelo)"},
    {"date", "DATA", "data do cálculo, AAAA-MM-DD"},
    {"compare", "DATA", "data de comparação, AAAA-MM-DD (balancete comparativo)"},
    {"format", "FORMATO", "pdf, jpeg, xlsx, html ou xml"},
    {"output", "ARQUIVO", "arquivo a gravar"},
};

std::vector<tools::OptionSpec> reportOptionSpecs() {
    std::vector<tools::OptionSpec> all(std::begin(kReportOptions), std::end(kReportOptions));
    const auto connection = tools::connectionOptionSpecs();
    all.insert(all.end(), connection.begin(), connection.end());
    return all;
}

QString valueOf(const tools::Arguments& arguments, const char* name) {
    return QString::fromStdString(arguments.value(name).value_or(std::string()));
}

int runReport(const std::vector<std::string>& args) {
    const std::vector<tools::OptionSpec> options = reportOptionSpecs();
    const tools::Arguments arguments = tools::parseArguments(args, options);
    if (arguments.help) {
        std::fputs(
            ("uso: sorvane-report --store LOJA --date DATA --format FORMATO --output ARQUIVO [opções]\n"
             "Gera o balancete de uma loja em arquivo, sem janela.\nopções:\n" +
             tools::optionsHelp(options))
                .c_str(),
            stdout);
        return kExitOk;
    }
    if (!arguments.words.empty())
        usage(QStringLiteral("Argumento inesperado: \"%1\".")
                  .arg(QString::fromStdString(arguments.words.front())));
    for (const char* required : {"store", "date", "format", "output"})
        if (!arguments.has(required))
            usage(QStringLiteral("Falta a opção --%1.").arg(QLatin1String(required)));

    const QString storeKey = valueOf(arguments, "store");
    const std::string key = asciiLower(storeKey.trimmed().toStdString());
    const int position = storePositionOfKey(key);
    if (position < 0) {
        QStringList keys;
        for (const std::string& k : storeKeys())
            keys << QString::fromStdString(k);
        usage(QStringLiteral("Loja desconhecida: \"%1\". Lojas: %2.").arg(storeKey, keys.join(", ")));
    }
    const Date calculation = parseIsoDate(valueOf(arguments, "date"), "date");
    const bool comparing = arguments.has("compare");
    const Date comparison = comparing ? parseIsoDate(valueOf(arguments, "compare"), "compare") : Date{};
    const auto exportFormat = formatOf(valueOf(arguments, "format"));
    if (!exportFormat)
        usage(QStringLiteral("Formato desconhecido: \"%1\" (pdf, jpeg, xlsx, html ou xml).")
                  .arg(valueOf(arguments, "format")));
    const QString target = valueOf(arguments, "output");
    if (target.trimmed().isEmpty()) usage(QStringLiteral("A opção --output precisa de um nome de arquivo."));

    TVelmoraConnection connection;
    tools::configureConnection(connection, tools::connectionOptionsFrom(arguments));
    tools::connectOrFail(connection);

    const std::string code = storeCodeAt(position);
    // The store's record of a date, loaded and filtered as the dashboard does; a load that did
    // not end in a success stops the run with its cause.
    const auto storeBalance = [&](BalanceView& view, Date day) {
        view.load(day);
        view.filterToStore(position);
        if (const TDB* layer = connection.FDB(); layer && !layer->LastError().empty())
            failed(QString::fromStdString(layer->LastError()));
        return view.current();
    };
    BalanceView calcView(connection);
    const BalanceValues calc = storeBalance(calcView, calculation);
    BalanceView compView(connection);
    const BalanceValues comp = comparing ? storeBalance(compView, comparison) : BalanceValues{};
    if (!calc.present)
        failed(QStringLiteral("O serviço não tem balancete da loja %1 em %2.")
                   .arg(QString::fromStdString(code), QString::fromStdString(formatShortDate(calculation))));
    if (comparing && !comp.present)
        failed(QStringLiteral("O serviço não tem balancete da loja %1 em %2.")
                   .arg(QString::fromStdString(code), QString::fromStdString(formatShortDate(comparison))));

    const PanelFigures panel = computePanelFigures(calc, comp, comparing);
    const report::PrintInput in = printInput(panel, calc.cd, {calculation, comparison, comparing, position});

    try {
        report::exportReport(report::prepareReport(in), *exportFormat, target);
    } catch (const report::ExportError& e) {
        failed(QString::fromUtf8(e.what()));
    }
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    // Scheduled runs have no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sorvane-report"));
    // A scheduled run often has no locale at all (cron): the product's Brazilian formats
    // then, the ones the data service writes its figures in.
    installRegionalSettings(QLocale::system().language() == QLocale::C ? RegionalSettings::brazilian()
                                                                       : ui::systemRegionalSettings());
    std::vector<std::string> args;
    for (const QString& a : QGuiApplication::arguments().mid(1))
        args.push_back(a.toStdString());
    return tools::runTool("sorvane-report", [&] { return runReport(args); });
}
