// velmora: probe the data service or GET one route through the client's own classes, for
// administrators checking a deployment.
//
//   velmora [--url BASE] [--user NAME] [--password-file FILE] [--ca-file FILE] [--timeout MS]
//           probe | get ROUTE
//
// Without options it uses the deployment settings and the address the plug-in composes
// from the host's initialisation file. The password is never printed.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "client/Velmora.Connection.h"
#include "client/Velmora.Settings.h"
#include "platform/crypto/SecretFile.h"
#include "platform/format/NumberFormat.h"
#include "shell/Config.h"

using namespace sorvane;

namespace {

int usage(const std::string& problem = {}) {
    if (!problem.empty()) std::cerr << "velmora: " << problem << "\n";
    std::cerr << "uso: velmora [--url BASE] [--user NOME] [--password-file ARQUIVO] [--ca-file ARQUIVO]\n"
                 "              [--timeout MS] probe | get ROTA\n";
    return 2;
}

// Why an answer does not count as a success.
std::string reasonOf(const TJSONValue& answer, const std::string& error) {
    if (!error.empty()) return error;
    if (!answer) return "no answer";
    if (answer->isEmptyObject()) return "empty answer";
    const auto success = answer->find("success");
    if (!success || success->text() != "true") return "success false";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> url, user, passwordFile, caFile;
    std::optional<int> timeout;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "--url" || a == "--user" || a == "--password-file" || a == "--ca-file" || a == "--timeout") {
            auto v = next();
            if (!v) return usage("falta o valor de " + a);
            if (a == "--url") url = *v;
            if (a == "--user") user = *v;
            if (a == "--password-file") passwordFile = *v;
            if (a == "--ca-file") caFile = *v;
            if (a == "--timeout") {
                timeout = parseInteger(*v);
                if (!timeout || *timeout <= 0) return usage("tempo limite inválido: " + *v);
            }
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (a.starts_with("--")) {
            return usage("opção desconhecida: " + a);
        } else {
            words.push_back(a);
        }
    }
    const bool probe = words.size() == 1 && words[0] == "probe";
    const bool get = words.size() == 2 && words[0] == "get";
    if (!probe && !get) return usage();

    const auto& settings = clientSettings();
    TVelmoraConnection connection;
    connection.setURL(url ? *url : configuredServiceUrl());
    if (user) connection.setAuthUser(*user);
    if (passwordFile) {
        try {
            connection.setAuthPassword(readSecretFile(*passwordFile));
        } catch (const SecretFileError& e) {
            std::cerr << "velmora: " << e.what() << "\n";
            return 1;
        }
    } else if (!settings.problem.empty()) {
        std::cerr << "velmora: " << settings.problem << "\n";
    }
    if (caFile) connection.setCAFile(*caFile);

    std::string error;
    connection.OnNewLayer = [&](TDB& layer) {
        if (timeout) layer.setTimeOut(*timeout);
        layer.OnError = [&](TDB&, const std::string&, const std::string& message) { error = message; };
    };
    connection.setConnected(true);

    // Why the connect step did not connect: the transport's error, or what the answer was.
    auto probeReason = [&]() -> std::string {
        if (!error.empty()) return error;
        const std::string& text = connection.FDB()->LastMessage();
        const TJSONValue answer =
            text.find_first_not_of(" \t\r\n") == std::string::npos ? json::parse("{}") : json::parse(text);
        return reasonOf(answer, {});
    };

    if (probe) {
        if (connection.Connected()) {
            std::cout << connection.Message() << "\n";
            return 0;
        }
        std::cerr << "velmora: " << probeReason() << "\n";
        return 1;
    }

    TDB* layer = connection.FDB();
    if (!connection.Connected()) {
        std::cerr << "velmora: sem conexão com o serviço: " << probeReason() << "\n";
        return 1;
    }
    error.clear();
    const auto answer = layer->Get(words[1], true);
    if (answer && error.empty()) std::cout << answer->toJson() << "\n";
    const auto reason = reasonOf(error.empty() ? answer : TJSONValue{}, error);
    if (!reason.empty()) {
        std::cerr << "velmora: " << reason << "\n";
        return 1;
    }
    return 0;
}
