// velmora: probe the data service or GET one route through the client's own classes, for
// administrators checking a deployment.
//
//   velmora [connection options] probe | get ROUTE
//
// Without options it uses the deployment settings and the address the plug-in composes
// from the host's initialisation file. Exit status 0 when the answer's "success" is true,
// 1 with the reason on the standard error otherwise, 2 for wrong options. The password is
// never printed.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "client/Velmora.Connection.h"
#include "tools/common/CommandLine.h"
#include "tools/common/ConnectionOptions.h"

using namespace sorvane;
using namespace sorvane::tools;

namespace {

std::string usageText() {
    return "uso: velmora [opções] probe | get ROTA\n"
           "  probe      executa o passo de conexão e mostra a mensagem do serviço\n"
           "  get ROTA   mostra a resposta conferida da rota, em JSON\n"
           "opções:\n" +
           optionsHelp(connectionOptionSpecs());
}

int run(const std::vector<std::string>& args) {
    const Arguments arguments = parseArguments(args, connectionOptionSpecs());
    if (arguments.help) {
        std::cout << usageText();
        return kExitOk;
    }
    const auto& words = arguments.words;
    const bool probe = words.size() == 1 && words[0] == "probe";
    const bool get = words.size() == 2 && words[0] == "get";
    if (!probe && !get) {
        throw UsageError(words.empty() ? "Falta o comando (probe ou get ROTA)."
                                       : "Comando inválido: \"" + words[0] + "\".");
    }

    TVelmoraConnection connection;
    configureConnection(connection, connectionOptionsFrom(arguments));
    connectOrFail(connection);
    if (probe) {
        std::cout << connection.Message() << "\n";
        return kExitOk;
    }
    TDB& layer = *connection.FDB();
    const auto answer = layer.Get(words[1], true);
    // The answer is shown whenever the service sent one, also when it says why it refused.
    if (answer && !answer->isEmptyObject()) std::cout << answer->toJson() << "\n";
    if (!layer.LastError().empty()) throw ToolFailure(layer.LastError());
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    return runTool("velmora", [&] { return run(std::vector<std::string>(argv + 1, argv + argc)); });
}
