/*
 * Carries the connection options from parsed arguments to a connected client. The options are
 * first gathered as optionals, then configureConnection applies them, leaving the settings to fill
 * the gaps, and connectOrFail makes the attempt; it must come last, since it uses what was
 * configured. Bad input ends in UsageError and a failed connection in ToolFailure, so runTool
 * gives them different exit statuses. Addresses with a scheme or path and those from the settings
 * pass through one https check.
 */
#include "tools/common/ConnectionOptions.h"

#include <filesystem>

#include "platform/crypto/SecretFile.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "shell/Config.h"

namespace sorvane::tools {

namespace {

constexpr OptionSpec kConnectionOptions[] = {
    {"url", "ENDEREÇO", "endereço https do serviço de dados, ou servidor[:porta]"},
    {"user", "NOME", "usuário do serviço"},
    {"password-file", "ARQUIVO", "arquivo cuja primeira linha é a senha"},
    {"ca-file", "ARQUIVO", "autoridade certificadora adicional (PEM)"},
    {"timeout", "MS", "tempo limite de cada requisição, em milissegundos"},
};

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The size test comes first so that a text shorter than the prefix is never compared.
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::string checkedHttps(std::string address) {
    if (!startsWithIgnoringCase(address, "https://"))
        throw UsageError("O endereço do serviço precisa começar com https:// (sem criptografia, a "
                         "autenticação e os dados iriam às claras).");
    while (address.size() > 8 && address.back() == '/')
        address.pop_back();
    return address;
}

} // namespace

std::span<const OptionSpec> connectionOptionSpecs() {
    return kConnectionOptions;
}

ConnectionOptions connectionOptionsFrom(const Arguments& arguments) {
    ConnectionOptions o;
    o.url = arguments.value("url");
    o.user = arguments.value("user");
    o.passwordFile = arguments.value("password-file");
    o.caFile = arguments.value("ca-file");
    // Only the time-out is checked here; the other values stay as typed until configureConnection
    // uses them.
    if (const auto timeout = arguments.value("timeout")) {
        const auto ms = parseInteger(*timeout);
        if (!ms || *ms <= 0)
            throw UsageError("Tempo limite inválido: \"" + *timeout + "\" (milissegundos, maior que zero).");
        o.timeoutMs = *ms;
    }
    return o;
}

std::string serviceAddressFor(std::string_view url, const ClientSettings& settings) {
    const std::string text(trimBlanks(url));
    if (text.empty()) throw UsageError("A opção --url precisa de um endereço.");
    if (text.find("://") != std::string::npos) return checkedHttps(text);
    // A host, or host:port: the address the plug-in composes for it. A path given without a
    // scheme is kept.
    if (text.find('/') != std::string::npos) return checkedHttps("https://" + text);
    const auto colon = text.rfind(':');
    // A colon followed later by "]" lies inside an IPv6 literal. In "[::1]" the last colon is at 2
    // and the bracket at 4, so there is no port; in "[::1]:9000" the last colon is at 5 with no
    // bracket after it, so there is one.
    const bool hasPort = colon != std::string::npos && text.find(']', colon) == std::string::npos;
    // With a port already in the text, nullopt keeps the configured one from being added as well.
    return composeServiceURL(text, hasPort ? std::nullopt : settings.servicePort);
}

void configureConnection(TVelmoraConnection& connection, const ConnectionOptions& options,
                         const ClientSettings& settings) {
    connection.setURL(options.url ? serviceAddressFor(*options.url, settings)
                                  : checkedHttps(configuredServiceUrl(settings)));
    if (options.user) connection.setAuthUser(*options.user);
    if (options.passwordFile) {
        try {
            connection.setAuthPassword(readSecretFile(std::filesystem::u8path(*options.passwordFile)));
        } catch (const SecretFileError& e) {
            // Rethrown as UsageError so that an unreadable password file ends the run with the
            // status for wrong options.
            throw UsageError(e.what());
        }
    } else if (!settings.problem.empty()) {
        // A problem in the settings stops the run only when no password file was given on the
        // command line.
        throw UsageError(settings.problem);
    }
    if (options.caFile) {
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(*options.caFile)))
            throw UsageError("O arquivo de certificado \"" + *options.caFile + "\" não existe.");
        connection.setCAFile(*options.caFile);
    }
    connection.setFixedTimeOut(options.timeoutMs);
}

void connectOrFail(TVelmoraConnection& connection) {
    connection.setConnected(true);
    // Success is read from the connection's state after the attempt, not from a return value.
    if (connection.Connected()) return;
    const TDB* layer = connection.FDB();
    // FDB() is tested for null before its error is read; with no layer or an empty error, a
    // general cause is given.
    const std::string why =
        layer && !layer->LastError().empty() ? layer->LastError() : "sem resposta válida.";
    throw ToolFailure("Não foi possível conectar ao serviço de dados em " + connection.URL() + ": " + why);
}

} // namespace sorvane::tools
