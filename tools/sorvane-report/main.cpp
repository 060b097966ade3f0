// sorvane-report: renders the balance report of a store and date to a file without a
// window, for scheduled reports. It fetches the balance through the same client as the
// dashboard, works out the panel's figure texts and colours the same way, and fills the
// page through the same print command code.
//
//   sorvane-report --store KEY --date YYYY-MM-DD [--compare YYYY-MM-DD]
//                  --format pdf|jpeg|xlsx|html|xml --output FILE
//                  [--url URL] [--user NAME] [--password-file FILE] [--ca-file FILE]
//                  [--timeout MS]
//
// Exit status: 0 when the file was written, 1 when the service or the export failed,
// 2 for wrong options.
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "client/Velmora.Connection.h"
#include "client/Velmora.Settings.h"
#include "client/Velmora.View.h"
#include "dashboard/BalanceRecord.h"
#include "dashboard/PanelFigures.h"
#include "platform/crypto/SecretFile.h"
#include "platform/format/DateTime.h"
#include "platform/format/RegionalSettings.h"
#include "platform/format/Text.h"
#include "platform/memtable/Filter.h"
#include "platform/ui/SystemSettings.h"
#include "report/Exports.h"
#include "report/PrintCommand.h"
#include "shell/StoreTable.h"

using namespace sorvane;

namespace {

constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Failure {
    int status;
    QString message;
};

[[noreturn]] void usage(const QString& message) {
    throw Failure{kUsage, message};
}
[[noreturn]] void failed(const QString& message) {
    throw Failure{kFailed, message};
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

// The balance view of the dashboard, loaded for one date and filtered to one store code.
class BalanceView {
public:
    BalanceView(TVelmoraConnection& connection) : view_(balanceFieldDefs()) {
        view_.setConnection(&connection);
        view_.Params().CreateParam(TParamDataType::WideString, "route");
        view_.Params().CreateParam(TParamDataType::String, "data");
    }

    BalanceValues load(Date date, const std::string& storeCode) {
        view_.emptyTable();
        view_.Clear();
        view_.Params().ParamByName("route").setAsString("balancete/:data");
        view_.Params().ParamByName("data").setAsString(formatRouteDate(date));
        view_.Reload();
        view_.setFiltered(false);
        view_.setFilter("cd = " + memtable::filterStringLiteral(storeCode));
        view_.setFiltered(true);
        return currentBalanceValues(view_);
    }

private:
    TVelmoraView view_;
};

QColor colourOf(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

int runReport(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gera o balancete de uma loja em arquivo, sem janela."));
    parser.addHelpOption();
    const QCommandLineOption store(QStringLiteral("store"), QStringLiteral("Chave da loja (ex.: corvelo)."),
                                   QStringLiteral("KEY"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("Data do cálculo, AAAA-MM-DD."),
                                  QStringLiteral("DATE"));
    const QCommandLineOption compare(
        QStringLiteral("compare"), QStringLiteral("Data de comparação, AAAA-MM-DD (balancete comparativo)."),
        QStringLiteral("DATE"));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("pdf, jpeg, xlsx, html ou xml."),
                                    QStringLiteral("FORMAT"));
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Arquivo a gravar."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption url(QStringLiteral("url"), QStringLiteral("Endereço do serviço de dados."),
                                 QStringLiteral("URL"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do serviço."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("Arquivo cuja primeira linha é a senha."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
                                    QStringLiteral("Autoridade certificadora adicional (PEM)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Tempo limite de cada requisição, em milissegundos."),
                                     QStringLiteral("MS"));
    parser.addOptions({store, date, compare, format, output, url, user, passwordFile, caFile, timeout});
    if (!parser.parse(arguments)) usage(QStringLiteral("Opção inválida: %1").arg(parser.errorText()));
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return kWritten;
    }
    if (!parser.positionalArguments().isEmpty())
        usage(QStringLiteral("Argumento inesperado: \"%1\".").arg(parser.positionalArguments().constFirst()));
    for (const QCommandLineOption* required : {&store, &date, &format, &output})
        if (!parser.isSet(*required))
            usage(QStringLiteral("Falta a opção --%1.").arg(required->names().constFirst()));

    const std::string key = asciiLower(parser.value(store).trimmed().toStdString());
    const int position = storePositionOfKey(key);
    if (position < 0) {
        QStringList keys;
        for (const std::string& k : storeKeys())
            keys << QString::fromStdString(k);
        usage(QStringLiteral("Loja desconhecida: \"%1\". Lojas: %2.")
                  .arg(parser.value(store), keys.join(", ")));
    }
    const Date calculation = parseIsoDate(parser.value(date), "date");
    const bool comparing = parser.isSet(compare);
    const Date comparison = comparing ? parseIsoDate(parser.value(compare), "compare") : Date{};
    const auto exportFormat = formatOf(parser.value(format));
    if (!exportFormat)
        usage(QStringLiteral("Formato desconhecido: \"%1\" (pdf, jpeg, xlsx, html ou xml).")
                  .arg(parser.value(format)));
    const QString target = parser.value(output);
    if (target.trimmed().isEmpty()) usage(QStringLiteral("A opção --output precisa de um nome de arquivo."));
    std::optional<int> timeoutMs;
    if (parser.isSet(timeout)) {
        bool ok = false;
        const int ms = parser.value(timeout).toInt(&ok);
        if (!ok || ms <= 0)
            usage(QStringLiteral("Tempo limite inválido: \"%1\".").arg(parser.value(timeout)));
        timeoutMs = ms;
    }

    const ClientSettings& settings = clientSettings();
    TVelmoraConnection connection;
    if (parser.isSet(url)) {
        std::string u = parser.value(url).trimmed().toStdString();
        if (u.find("://") == std::string::npos) u = composeServiceURL(u, settings.servicePort);
        connection.setURL(u);
    }
    if (parser.isSet(user)) connection.setAuthUser(parser.value(user).toStdString());
    if (parser.isSet(passwordFile)) {
        try {
            connection.setAuthPassword(
                readSecretFile(std::filesystem::path(parser.value(passwordFile).toStdU16String())));
        } catch (const SecretFileError& e) {
            usage(QString::fromUtf8(e.what()));
        }
    } else if (!settings.problem.empty()) {
        usage(QString::fromStdString(settings.problem));
    }
    if (parser.isSet(caFile)) {
        if (!QFile::exists(parser.value(caFile)))
            usage(QStringLiteral("O arquivo de certificado \"%1\" não existe.").arg(parser.value(caFile)));
        connection.setCAFile(parser.value(caFile).toStdString());
    }

    connection.setConnected(true);
    if (!connection.Connected() || !connection.FDB())
        failed(QStringLiteral("Não foi possível conectar ao serviço de dados em %1.")
                   .arg(QString::fromStdString(connection.URL())));
    TDB& db = *connection.FDB();
    std::string serviceError;
    db.OnError = [&](TDB&, const std::string&, const std::string& message) {
        if (serviceError.empty()) serviceError = message;
    };

    const std::string code = storeCodeAt(position);
    // Each view sets its own (long) time-out on its first request; the option overrides it.
    const auto withTimeout = [&](auto&& load) {
        if (timeoutMs) db.setTimeOut(*timeoutMs);
        return load();
    };
    BalanceView calcView(connection);
    const BalanceValues calc = withTimeout([&] { return calcView.load(calculation, code); });
    BalanceView compView(connection);
    const BalanceValues comp =
        comparing ? withTimeout([&] { return compView.load(comparison, code); }) : BalanceValues{};
    if (!serviceError.empty())
        failed(QStringLiteral("O serviço de dados respondeu com erro: %1")
                   .arg(QString::fromStdString(serviceError)));
    if (!calc.present)
        failed(QStringLiteral("O serviço não tem balancete da loja %1 em %2.")
                   .arg(QString::fromStdString(code), QString::fromStdString(formatShortDate(calculation))));
    if (comparing && !comp.present)
        failed(QStringLiteral("O serviço não tem balancete da loja %1 em %2.")
                   .arg(QString::fromStdString(code), QString::fromStdString(formatShortDate(comparison))));

    const PanelFigures panel = computePanelFigures(calc, comp, comparing);
    report::PrintInput in;
    for (const LabelText& l : panel.figures)
        in.labels[std::string(l.label)] = {QString::fromStdString(l.text), colourOf(l.colour)};
    for (const LabelText& l : panel.percentages)
        in.labels[std::string(l.label)] = {QString::fromStdString(l.text), colourOf(l.colour)};
    in.calculationStamp = QString::fromStdString(panel.stamp);
    in.storeCode = QString::fromStdString(calc.cd);
    in.calculationDate = calculation;
    in.comparisonDate = comparison;
    in.comparative = comparing;

    try {
        report::exportReport(report::prepareReport(in), *exportFormat, target);
    } catch (const report::ExportError& e) {
        failed(QString::fromUtf8(e.what()));
    }
    return kWritten;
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
    try {
        return runReport(QGuiApplication::arguments());
    } catch (const Failure& f) {
        std::fprintf(stderr, "sorvane-report: %s\n", f.message.toLocal8Bit().constData());
        if (f.status == kUsage) std::fputs("Use --help para ver as opções.\n", stderr);
        return f.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sorvane-report: %s\n", e.what());
        return kFailed;
    }
}
