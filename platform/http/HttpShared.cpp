// The parts of the transport that are the same on every back end.
#include "platform/http/HttpShared.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace sorvane::http {

namespace {
// Holds the request rules and user messages the back ends share: header validation before sending,
// status judgement afterwards, and the wording of time-outs and certificate refusals between them.
// Nearly everything here depends on its arguments alone; the one shared state is the process-wide
// progress hook, which is read and replaced under a single mutex. A request's own hook takes
// precedence over it.
std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}
// Callers must hold hookMutex() for as long as they use the returned reference.
std::function<void()>& processHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

std::string_view methodName(Method method) {
    switch (method) {
    case Method::Get:
        return "GET";
    case Method::Post:
        return "POST";
    case Method::Patch:
        return "PATCH";
    case Method::Put:
        return "PUT";
    case Method::Delete:
        return "DELETE";
    case Method::Options:
        return "OPTIONS";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "GET";
}

// Any status below 300 passes for every method. From 300 up only a GET can pass, and only within
// the listed ranges: a 404 is accepted for Get but refused for Post, while 308 or 418 is refused
// for both.
bool statusAccepted(Method method, long status) {
    if (status < 300) return true;
    if (method != Method::Get) return false;
    return (status >= 300 && status <= 307) || (status >= 400 && status <= 417) ||
           (status >= 500 && status <= 505);
}

void setProgressHook(std::function<void()> hook) {
    std::lock_guard lock(hookMutex());
    processHook() = std::move(hook);
}

namespace detail {

std::optional<Response> refuseBadHeaders(const Request& request) {
    for (const auto& hd : request.headers) {
        // The explicit counts 4 and 3 take in the literal's terminating NUL, so a NUL is refused
        // along with line breaks. A colon is refused in the name only, because it would end the
        // name early; values may contain one.
        if (hd.name.empty() || hd.name.find_first_of("\r\n:", 0, 4) != std::string::npos ||
            hd.value.find_first_of("\r\n", 0, 3) != std::string::npos) {
            Response response;
            response.failure = Failure::BadRequest;
            response.message =
                "Cabeçalho de requisição inválido: " + (hd.name.empty() ? "(sem nome)" : hd.name);
            // The message quotes the offending name, so the characters that got it refused are
            // blanked before it is shown.
            for (char& c : response.message)
                if (c == '\r' || c == '\n' || c == '\0') c = ' ';
            return response;
        }
    }
    return std::nullopt;
}

std::string timedOutConnecting(const Request& request, long ms) {
    return "Sem resposta do serviço em " + authorityOf(request.url) + " (tempo esgotado ao conectar, " +
           std::to_string(ms) + " ms).";
}

std::string deadlinePassed(const Request& request, bool partOfTheAnswerCame) {
    // With nothing received, the whole-request limit is reported in the no-data sentence.
    if (!partOfTheAnswerCame) return stalledFor(request.timeoutMs, false);
    return "Sem resposta do serviço em " + authorityOf(request.url) +
           " (tempo esgotado: a resposta não terminou em " + std::to_string(request.timeoutMs) + " ms).";
}

std::string stalledFor(long ms, bool partOfTheAnswerCame) {
    if (partOfTheAnswerCame)
        return "Sem resposta do serviço (tempo esgotado: a resposta parou por " + std::to_string(ms) +
               " ms).";
    return "Sem resposta do serviço (tempo esgotado: nenhum dado recebido em " + std::to_string(ms) + " ms).";
}

std::string certificateRefused(CertificateProblem problem, const std::string& authority, long code) {
    const std::string untrusted = "Certificado do serviço não confiável (" + authority + "): ";
    switch (problem) {
    case CertificateProblem::Expired:
        return "Certificado do serviço expirado (" + authority + ").";
    case CertificateProblem::NotYetValid:
        return "Certificado do serviço ainda não é válido (" + authority + ").";
    case CertificateProblem::WrongHost:
        return "Certificado do serviço não vale para o endereço " + authority + ".";
    case CertificateProblem::SelfSigned:
        return untrusted + "certificado autoassinado, sem autoridade certificadora.";
    case CertificateProblem::UnknownAuthority:
        return untrusted + "autoridade certificadora desconhecida.";
    case CertificateProblem::Revoked:
        return untrusted + "certificado revogado.";
    // Leaves the switch for the last return, the only sentence that uses the code.
    case CertificateProblem::Other:
        break;
    }
    return untrusted + "certificado recusado na verificação (código " + std::to_string(code) + ").";
}

long connectLimitMs(const Request& request) {
    // Connect 10000 with a total of 3000 gives 3000; zero or negative limits become 1, as WinHTTP
    // reads 0 as no limit.
    return std::max(1L, std::min(request.connectTimeoutMs, request.timeoutMs));
}

std::string authorityOf(std::string_view url) {
    const auto scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    return std::string(rest);
}

bool startsWithHttps(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::function<void()> progressHookFor(const Request& request) {
    if (request.onProgress) return request.onProgress;
    std::lock_guard lock(hookMutex());
    // Returns a copy made under the lock, so the hook later runs without the mutex and a
    // replacement does not disturb a request already holding it.
    return processHook();
}

void judgeStatus(Method method, Response& response) {
    // An accepted response is left untouched; a refused one keeps its status, headers and body
    // beside the failure.
    if (!statusAccepted(method, response.status)) {
        response.failure = Failure::Status;
        response.message = "O serviço respondeu com o status " + std::to_string(response.status);
    }
}

} // namespace detail

} // namespace sorvane::http
