// The transport of each build (libcurl on Linux, WinHTTP on Windows under Wine) against the
// same servers, run by the loopback-servers program beside the tests: the same result kinds
// and Portuguese messages on both.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/crypto/Crypto.h"
#include "platform/http/Http.h"
#include "tests/support/LoopbackServers.h"

using namespace sorvane;

namespace {

std::string server(const std::string& key) {
    return test::loopbackServer(key);
}

http::Request requestTo(std::string url, http::Method method = http::Method::Get) {
    http::Request r;
    r.method = method;
    r.url = std::move(url);
    r.caFile = server("CA_FILE");
    r.connectTimeoutMs = 5000;
    r.readTimeoutMs = 5000;
    return r;
}

const http::Header* headerNamed(const http::Response& r, std::string_view name) {
    for (const auto& h : r.headers) {
        if (h.name.size() == name.size() &&
            std::equal(h.name.begin(), h.name.end(), name.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return &h;
    }
    return nullptr;
}

// The value of one parameter of a digest challenge (quoted or not).
std::string challengeParameter(const std::string& challenge, const std::string& name) {
    const auto at = challenge.find(name + "=");
    if (at == std::string::npos) return {};
    std::size_t start = at + name.size() + 1;
    if (challenge[start] == '"') {
        ++start;
        return challenge.substr(start, challenge.find('"', start) - start);
    }
    return challenge.substr(start, challenge.find_first_of(", ", start) - start);
}

} // namespace

TEST(HttpLoopback, SendsHeadersAndBodyAndReadsTheAnswer) {
    auto r = requestTo(server("TRUSTED") + "/echo/a%20b?x=1", http::Method::Post);
    r.headers = {{"X-Sorvane-Teste", "S\xC3\xA3o Jo\xC3\xA3o"}, {"Content-Type", "application/json"}};
    r.body = R"({"loja":"corvelo"})";
    const auto response = http::perform(r);
    ASSERT_TRUE(response.ok()) << response.message;
    EXPECT_EQ(response.status, 200);
    EXPECT_NE(response.body.find("method=POST\n"), std::string::npos) << response.body;
    EXPECT_NE(response.body.find("target=/echo/a%20b?x=1\n"), std::string::npos) << response.body;
    EXPECT_NE(response.body.find("header:X-Sorvane-Teste=S\xC3\xA3o Jo\xC3\xA3o\n"), std::string::npos)
        << response.body;
    EXPECT_NE(response.body.find("body={\"loja\":\"corvelo\"}"), std::string::npos) << response.body;
    const auto* type = headerNamed(response, "content-type");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->value.find("text/plain"), std::string::npos);
}

TEST(HttpLoopback, ToleratedStatusesAndRefusedOnes) {
    const struct {
        http::Method method;
        const char* target;
        http::Failure failure;
        long status;
    } cases[] = {
        {http::Method::Get, "/missing", http::Failure::None, 404},
        {http::Method::Get, "/fails", http::Failure::None, 500},
        {http::Method::Post, "/missing", http::Failure::Status, 404},
        {http::Method::Delete, "/fails", http::Failure::Status, 500},
    };
    for (const auto& c : cases) {
        const auto response = http::perform(requestTo(server("TRUSTED") + c.target, c.method));
        EXPECT_EQ(response.failure, c.failure) << c.target << ": " << response.message;
        EXPECT_EQ(response.status, c.status) << c.target;
        if (c.failure == http::Failure::Status) {
            EXPECT_EQ(response.message, "O serviço respondeu com o status " + std::to_string(c.status));
        }
    }
    EXPECT_EQ(http::perform(requestTo(server("TRUSTED") + "/missing")).body, R"({"erro":"nada"})");
}

TEST(HttpLoopback, FollowsRedirectsButNeverFromHttpsToHttp) {
    const auto followed = http::perform(requestTo(server("TRUSTED") + "/redirect"));
    ASSERT_TRUE(followed.ok()) << followed.message;
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.effectiveUrl, server("TRUSTED") + "/echo?via=redirect");
    EXPECT_NE(followed.body.find("target=/echo?via=redirect\n"), std::string::npos);

    const auto downgraded = http::perform(requestTo(server("TRUSTED") + "/to-http"));
    EXPECT_EQ(downgraded.failure, http::Failure::Tls);
    EXPECT_EQ(downgraded.message,
              "Conexão segura recusada: o serviço redirecionou para um endereço sem HTTPS");
    EXPECT_TRUE(downgraded.body.empty());
}

TEST(HttpLoopback, CertificatesFromAnUnknownAuthorityAreRefused) {
    for (const bool withCaFile : {true, false}) {
        SCOPED_TRACE(withCaFile ? "with the extra authority" : "system store only");
        auto r = requestTo(server("UNTRUSTED") + "/echo");
        if (!withCaFile) r.caFile.clear(); // the system store alone does not know it either
        const auto response = http::perform(r);
        EXPECT_EQ(response.failure, http::Failure::Tls) << response.message;
        const std::string authority = server("UNTRUSTED").substr(8);
        if (withCaFile) {
            // Our own check of the chain knows why.
            EXPECT_TRUE(
                response.message.starts_with("Certificado do serviço não confiável (" + authority + ")"))
                << response.message;
        } else {
            // Some TLS stacks only report a failed negotiation; the message names the address.
            EXPECT_NE(response.message.find(authority), std::string::npos) << response.message;
        }
        EXPECT_TRUE(response.body.empty());
    }
    // The trusted server too, when its authority is not named.
    auto r = requestTo(server("TRUSTED") + "/echo");
    r.caFile.clear();
    EXPECT_EQ(http::perform(r).failure, http::Failure::Tls);
}

// A refused certificate is explained to the user in Portuguese, by its cause, in the same
// words on both transports; nothing of the TLS library's own English text reaches them.
TEST(HttpLoopback, ARefusedCertificateSaysItsCauseInPortuguese) {
    const struct {
        const char* key;     // the server
        const char* caFile;  // the authority the client is given
        const char* because; // after "Certificado do serviço ..."
    } cases[] = {
        {"UNTRUSTED", "CA_FILE", "não confiável (@): autoridade certificadora desconhecida."},
        {"FAULT_UNTRUSTED_CERTIFICATE", "FAULT_UNTRUSTED_CERTIFICATE_CA_FILE",
         "não confiável (@): autoridade certificadora desconhecida."},
        {"FAULT_SELF_SIGNED_CERTIFICATE", "FAULT_SELF_SIGNED_CERTIFICATE_CA_FILE",
         "não confiável (@): certificado autoassinado, sem autoridade certificadora."},
        {"FAULT_EXPIRED_CERTIFICATE", "FAULT_EXPIRED_CERTIFICATE_CA_FILE", "expirado (@)."},
        {"FAULT_WRONG_HOST_CERTIFICATE", "FAULT_WRONG_HOST_CERTIFICATE_CA_FILE",
         "não vale para o endereço @."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto r = requestTo(server(c.key) + "/velmora/v2/ovedra//");
        r.caFile = server(c.caFile);
        const auto response = http::perform(r);
        EXPECT_EQ(response.failure, http::Failure::Tls);
        std::string expected = std::string("Certificado do serviço ") + c.because;
        expected.replace(expected.find('@'), 1, server(c.key).substr(8)); // "localhost:PORT"
        EXPECT_EQ(response.message, expected);
        EXPECT_TRUE(response.body.empty());
    }
}

// The peer's certificate is checked before the request goes out: a server the client does not
// trust never sees its credentials (on WinHTTP, where the extra authority is checked by us,
// the check must come before the request is sent, not after).
TEST(HttpLoopback, AnUntrustedServerNeverReceivesTheCredentials) {
    auto r = requestTo(server("UNTRUSTED") + "/velmora/v2/ovedra//");
    r.headers = {{"Authorization", "Digest username=\"gerente\", response=\"segredo\""}};
    const auto response = http::perform(r);
    EXPECT_EQ(response.failure, http::Failure::Tls) << response.message;
    const auto seen = http::perform(requestTo(server("TRUSTED") + "/captured/untrusted"));
    ASSERT_TRUE(seen.ok()) << seen.message;
    EXPECT_EQ(seen.body.find("Authorization"), std::string::npos) << seen.body;
    EXPECT_EQ(seen.body.find("segredo"), std::string::npos) << seen.body;
}

// The deadline holds the whole request on both transports, whatever the peer does with the
// time: silent before or after its headers, or sending headers or a body a byte at a time.
// The inactivity limit is longer, so only the deadline can end these requests in time.
TEST(HttpLoopback, TheDeadlineEndsTheRequestWhateverThePeerDoes) {
    using namespace std::chrono;
    constexpr long kDeadline = 1500;
    // A peer that sent nothing of its answer is said to have sent nothing. WinHTTP does not
    // always tell whether the headers of an answer came (Wine's takes them in within its send
    // call), so there either wording of the deadline is right.
    const struct {
        const char* fault;
        bool partCame;
    } cases[] = {{"STALL_BEFORE_HEADERS", false},
                 {"STALL_AFTER_HEADERS", true},
                 {"DRIP_HEADERS", true},
                 {"DRIP_BODY", true}};
    for (const auto& [fault, partCame] : cases) {
        SCOPED_TRACE(fault);
        const std::string key = std::string("FAULT_") + fault;
        auto r = requestTo(server(key) + "/velmora/v2/ovedra//");
        r.caFile = server(key + "_CA_FILE");
        r.timeoutMs = kDeadline;
        const auto start = steady_clock::now();
        const auto response = http::perform(r);
        const auto elapsed = steady_clock::now() - start;
        EXPECT_EQ(response.failure, http::Failure::Timeout) << response.message;
        const std::string partial = "Sem resposta do serviço em " + server(key).substr(8) +
                                    " (tempo esgotado: a resposta não terminou em 1500 ms).";
        const std::string nothing =
            "Sem resposta do serviço (tempo esgotado: nenhum dado recebido em 1500 ms).";
#ifdef _WIN32
        EXPECT_TRUE(response.message == partial || response.message == nothing) << response.message;
#else
        EXPECT_EQ(response.message, partCame ? partial : nothing);
#endif
        EXPECT_LT(elapsed, milliseconds(kDeadline) + seconds(1));
        EXPECT_TRUE(response.body.empty());
    }
}

TEST(HttpLoopback, AStalledServerFailsAtTheReadTimeOut) {
    auto r = requestTo(server("TRUSTED") + "/stall");
    r.readTimeoutMs = 500;
    int hookCalls = 0;
    r.onProgress = [&] { ++hookCalls; };
    const auto response = http::perform(r);
    EXPECT_EQ(response.failure, http::Failure::Timeout) << response.message;
    EXPECT_EQ(response.message, "Sem resposta do serviço (tempo esgotado: nenhum dado recebido em 500 ms).");
    EXPECT_GT(hookCalls, 0) << "the progress hook runs while the request waits";
}

TEST(HttpLoopback, UnreachableAndBadSetupsSayWhy) {
    auto refused = requestTo("https://localhost:1/");
    refused.connectTimeoutMs = 2000;
    const auto noServer = http::perform(refused);
    EXPECT_EQ(noServer.failure, http::Failure::Connect) << noServer.message;
    EXPECT_TRUE(noServer.message.starts_with("Conexão recusada em localhost:1")) << noServer.message;

    auto badCa = requestTo(server("TRUSTED") + "/echo");
    badCa.caFile = server("CA_FILE") + ".nao-existe";
    const auto unreadable = http::perform(badCa);
    EXPECT_EQ(unreadable.failure, http::Failure::BadRequest);
    EXPECT_EQ(unreadable.message, "Não foi possível ler o arquivo de certificados " + badCa.caFile);

    auto badHeader = requestTo(server("TRUSTED") + "/echo");
    badHeader.headers = {{"X-Injetado", "a\r\nX-Outro: b"}};
    const auto refusedHeader = http::perform(badHeader);
    EXPECT_EQ(refusedHeader.failure, http::Failure::BadRequest);
    EXPECT_EQ(refusedHeader.message, "Cabeçalho de requisição inválido: X-Injetado");
}

// A digest-authenticated GET against velmora-service, trusting its authority from the file
// named as SORVANE_CA_FILE would name it.
TEST(HttpLoopback, DigestGetAgainstTheDataService) {
    const std::string route = "/balancete/2019-9-19";
    auto first = requestTo(server("SERVICE") + route);
    first.caFile = server("SERVICE_CA_FILE");
    const auto challenge = http::perform(first);
    ASSERT_TRUE(challenge.ok()) << challenge.message;
    ASSERT_EQ(challenge.status, 401);
    const auto* authenticate = headerNamed(challenge, "www-authenticate");
    ASSERT_NE(authenticate, nullptr);

    const std::string user = server("SERVICE_USER");
    const std::string password = test::firstLineOf(server("SERVICE_PASSWORD_FILE"));
    const std::string realm = challengeParameter(authenticate->value, "realm");
    const std::string nonce = challengeParameter(authenticate->value, "nonce");
    const std::string uri = server("SERVICE").substr(server("SERVICE").find('/', 8)) + route;
    const std::string cnonce = randomHex(8);
    const std::string ha1 = md5Hex(user + ":" + realm + ":" + password);
    const std::string ha2 = md5Hex("GET:" + uri);
    const std::string digest = md5Hex(ha1 + ":" + nonce + ":00000001:" + cnonce + ":auth:" + ha2);
    auto second = first;
    second.headers = {{"Authorization", "Digest username=\"" + user + "\", realm=\"" + realm +
                                            "\", nonce=\"" + nonce + "\", uri=\"" + uri +
                                            "\", algorithm=MD5, qop=auth, nc=00000001, "
                                            "cnonce=\"" +
                                            cnonce + "\", response=\"" + digest + "\""}};
    const auto answer = http::perform(second);
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_NE(answer.body.find("\"data\""), std::string::npos) << answer.body.substr(0, 200);
}
