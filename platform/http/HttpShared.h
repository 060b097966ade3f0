#pragma once
// What both transport back ends (libcurl on Linux, WinHTTP on Windows) share: the header
// check, the Portuguese failure texts and the progress hook. For platform/http's files only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/Http.h"

namespace sorvane::http::detail {

// A header line is the name and the value as given; a line break inside either would start
// another header (or the body) on the wire. The refusal to return when one is not sound.
std::optional<Response> refuseBadHeaders(const Request& request);

// The refusal of a redirect from a secure address to plain HTTP, and of an answer that does
// not fit in memory.
inline constexpr const char* kRefusedDowngrade =
    "Conexão segura recusada: o serviço redirecionou para um endereço sem HTTPS";
inline constexpr const char* kOutOfMemory =
    "Falha na comunicação com o serviço: resposta grande demais para a memória disponível";

// The time-out sentences: connecting (and TLS) took longer than `ms`; the whole request did
// not end by its deadline (said as no data when none of the answer came); nothing moved for
// `ms` (the inactivity limit), after part of the answer had come or before anything did.
std::string timedOutConnecting(const Request& request, long ms);
std::string deadlinePassed(const Request& request, bool partOfTheAnswerCame);
std::string stalledFor(long ms, bool partOfTheAnswerCame);

// Why a server's certificate was refused, as far as a back end's verification tells.
enum class CertificateProblem {
    Expired,
    NotYetValid,
    WrongHost,        // valid, but for other names
    SelfSigned,       // signed by its own key: no authority vouches for it
    UnknownAuthority, // signed by an authority that is not trusted here
    Revoked,
    Other, // any other refusal of the chain (a bad signature, a wrong use, ...)
};

// The user's sentence for a refused certificate of the server at `authority` ("host:port"),
// the same on both back ends. `code` is the verification's own number, given with Other only.
std::string certificateRefused(CertificateProblem problem, const std::string& authority, long code = 0);

// The connect limit: the connect time-out, never past the whole request's deadline.
long connectLimitMs(const Request& request);

// "host:port" of a URL, for messages (user information left out).
std::string authorityOf(std::string_view url);

bool startsWithHttps(std::string_view url);

// The request's own hook, or else the process-wide one (may be empty).
std::function<void()> progressHookFor(const Request& request);

// The answer's status decides: a refused status becomes a Status failure.
void judgeStatus(Method method, Response& response);

} // namespace sorvane::http::detail
