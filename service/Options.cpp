/*
 * Turns the arguments into a CommandLine in two stages. A loop takes the options in any order and
 * fills the fields; the code after it checks the combination, once it is known what was given. The
 * environment is asked only in that second stage, and only for a user or password file the
 * arguments left empty. Password, certificate and key files are merely recorded as paths, whereas
 * the file of a fault body is read at once.
 */
#include "service/Options.h"

#include <fstream>
#include <functional>
#include <stdexcept>

namespace sorvane::service {

const char* usageText() {
    return "uso: velmora-service --listen ENDEREÇO:PORTA --db ARQUIVO --user NOME --password-file ARQUIVO\n"
           "                     (--cert ARQUIVO --key ARQUIVO | --make-certs PASTA) [--delay-ms N]\n"
           "                     [--fault-status ROTA=STATUS] [--fault-body ROTA=ARQUIVO] [--generate-only]\n"
           "\n"
           "  --listen         endereço e porta (porta 0: qualquer porta livre)\n"
           "  --db             banco SQLite; criado e preenchido com dados de demonstração se vazio\n"
           "  --user           usuário aceito (ou a variável VELMORA_USER)\n"
           "  --password-file  arquivo cuja primeira linha é a senha (ou VELMORA_PASSWORD_FILE)\n"
           "  --cert, --key    certificado e chave do servidor (PEM)\n"
           "  --make-certs     gera uma autoridade certificadora descartável e o certificado do servidor\n"
           "                   (ca.pem, server.pem, server-key.pem) na pasta e os usa\n"
           "  --delay-ms       atrasa cada resposta em N ms\n"
           "  --fault-status   responde a ROTA (após /velmora/v2/ovedra/; '*' no fim = prefixo) com STATUS\n"
           "  --fault-body     responde a ROTA com o conteúdo do ARQUIVO, como está\n"
           "  --generate-only  só cria ou estende o banco de dados e termina\n";
}

namespace {
// Accepts only decimal digits, up to `max`; a sign, a space or an empty text is refused. The limit
// of nine digits comes before the loop so that `v` cannot overflow an int: it reaches 999999999 at
// most.
int parseNumber(const std::string& text, const std::string& option, int max) {
    if (text.empty() || text.size() > 9)
        throw std::invalid_argument("valor inválido para " + option + ": " + text);
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') throw std::invalid_argument("valor inválido para " + option + ": " + text);
        v = v * 10 + (c - '0');
    }
    if (v > max) throw std::invalid_argument("valor inválido para " + option + ": " + text);
    return v;
}

std::string readWhole(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are in the file, since a fault body is sent unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::invalid_argument("não foi possível ler " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Finds or creates the one entry of a route, so that a status and a body given in separate options
// end up in the same Fault. The reference holds only until the next new route, as push_back may
// move the entries.
Fault& faultOf(std::vector<Fault>& faults, const std::string& route) {
    for (auto& f : faults)
        if (f.route == route) return f;
    faults.push_back(Fault{route, std::nullopt, std::nullopt});
    return faults.back();
}
} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::function<std::optional<std::string>(const char*)>& env) {
    CommandLine c;
    bool haveListen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value, so the loop's own increment then passes it. `a` stays bound to
        // the option's name, while args[i] is the value from then on.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument("falta o valor de " + a);
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--listen") {
            if (!parseListen(value(), c.host, c.port))
                throw std::invalid_argument("endereço inválido para --listen: " + args[i]);
            haveListen = true;
        } else if (a == "--db") {
            c.database = value();
        } else if (a == "--user") {
            c.user = value();
        } else if (a == "--password-file") {
            c.passwordFile = value();
        } else if (a == "--cert") {
            c.certFile = value();
        } else if (a == "--key") {
            c.keyFile = value();
        } else if (a == "--make-certs") {
            c.makeCertsDir = value();
        } else if (a == "--delay-ms") {
            c.delayMs = parseNumber(value(), a, 600000);
        } else if (a == "--fault-status" || a == "--fault-body") {
            const std::string& v = value();
            // The last '=' splits, so a route may hold one itself: "a=b=503" gives route "a=b" and
            // value "503".
            const auto eq = v.rfind('=');
            if (eq == std::string::npos) throw std::invalid_argument("use " + a + " ROTA=VALOR");
            Fault& f = faultOf(c.faults, v.substr(0, eq));
            if (a == "--fault-status")
                f.status = parseNumber(v.substr(eq + 1), a, 599);
            else
                f.body = readWhole(v.substr(eq + 1));
            // parseNumber has capped the status at 599, so the accepted range is 100 to 599.
            if (f.status && *f.status < 100) throw std::invalid_argument("status inválido: " + v);
        } else if (a == "--generate-only") {
            c.generateOnly = true;
        } else {
            throw std::invalid_argument("opção desconhecida: " + a);
        }
    }
    // Help needs no other option, though a malformed one has already thrown in the loop.
    if (c.help) return c;
    if (c.database.empty()) throw std::invalid_argument("informe o banco de dados com --db");
    if (c.generateOnly) return c;
    if (!haveListen) throw std::invalid_argument("informe o endereço com --listen");
    if (c.user.empty())
        if (auto u = env("VELMORA_USER")) c.user = *u;
    if (c.user.empty()) throw std::invalid_argument("informe o usuário com --user (ou VELMORA_USER)");
    if (c.passwordFile.empty())
        if (auto p = env("VELMORA_PASSWORD_FILE")) c.passwordFile = *p;
    if (c.passwordFile.empty())
        throw std::invalid_argument(
            "informe o arquivo de senha com --password-file (ou VELMORA_PASSWORD_FILE)");
    const bool certs = !c.certFile.empty() || !c.keyFile.empty();
    // Equal means that both ways were given or neither was. A lone --cert passes here and is
    // caught by the next check.
    if (certs == !c.makeCertsDir.empty())
        throw std::invalid_argument("informe --cert e --key, ou --make-certs PASTA");
    if (certs && (c.certFile.empty() || c.keyFile.empty()))
        throw std::invalid_argument("--cert e --key vão juntos");
    return c;
}

} // namespace sorvane::service
