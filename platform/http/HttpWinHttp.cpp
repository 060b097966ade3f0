// The transport over WinHTTP (the Windows build). Certificates are checked against the
// system store; an extra authority (Request::caFile) is trusted by checking the server's
// chain ourselves: CertGetCertificateChain with the authority in an extra store, then
// CertVerifyCertificateChainPolicy with the SSL policy and the host name. Redirects are
// followed here, one connection per hop, so that every hop is checked the same way.
#include "platform/http/Http.h"

#include <windows.h>

#include <wincrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <thread>

#include <pthread.h>

#include "platform/http/HttpShared.h"
#include "platform/http/WinHttpTrust.h"

namespace sorvane::http {

namespace {

using detail::CertificateProblem;

// Owners of the WinHTTP and CryptoAPI handles of one request.
struct InternetDeleter {
    void operator()(void* h) const { WinHttpCloseHandle(h); }
};
using InternetHandle = std::unique_ptr<void, InternetDeleter>;
std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// Some WinHTTP implementations (Wine's) report the socket's own error for a time-out or a
// refused connection instead of their ERROR_WINHTTP_* code.
constexpr DWORD kSocketTimedOut = 10060; // WSAETIMEDOUT
constexpr DWORD kSocketRefused = 10061;  // WSAECONNREFUSED

Failure failureOf(DWORD error) {
    switch (error) {
    case kSocketTimedOut:
        return Failure::Timeout;
    case kSocketRefused:
        return Failure::Connect;
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        return Failure::BadRequest;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CANNOT_CONNECT:
        return Failure::Connect;
    case ERROR_WINHTTP_TIMEOUT:
        return Failure::Timeout;
    case kSelfSignedCertificate:
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        return Failure::Tls;
    default:
        return Failure::Transport;
    }
}

// The stage a failure happened in: before the request was sent (connecting, TLS), waiting
// for the answer's headers, or reading its body.
enum class Stage { Connecting, Waiting, Reading };

// A Portuguese sentence for the failure, the same as the other back end gives for its cause.
std::string causeOf(DWORD error, const Request& request, Stage stage) {
    const std::string authority = detail::authorityOf(request.url);
    switch (error) {
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        return "Endereço do serviço inválido: " + request.url;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return "Servidor do serviço não encontrado: " + authority + ".";
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case kSocketRefused:
        return "Conexão recusada em " + authority + " (nenhum serviço nesse endereço).";
    case ERROR_WINHTTP_TIMEOUT:
    case kSocketTimedOut:
        if (stage == Stage::Connecting)
            return detail::timedOutConnecting(request, detail::connectLimitMs(request));
        return detail::stalledFor(request.readTimeoutMs, stage == Stage::Reading);
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        return detail::certificateRefused(CertificateProblem::WrongHost, authority);
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        return detail::certificateRefused(CertificateProblem::Expired, authority);
    case kSelfSignedCertificate:
        return detail::certificateRefused(CertificateProblem::SelfSigned, authority);
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
        return detail::certificateRefused(CertificateProblem::UnknownAuthority, authority);
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        return detail::certificateRefused(CertificateProblem::Revoked, authority);
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        return detail::certificateRefused(CertificateProblem::Other, authority, static_cast<long>(error));
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        return "Resposta inválida: " + authority + " não respondeu como um serviço HTTP.";
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
        return "Resposta inválida do serviço: cabeçalho grande demais.";
    case ERROR_WINHTTP_CONNECTION_ERROR:
        return "A conexão com o serviço em " + authority + " foi interrompida.";
    default:
        if (failureOf(error) == Failure::Tls)
            return "Falha na conexão segura com " + authority +
                   " (o endereço não responde HTTPS, ou recusou a negociação): erro " + std::to_string(error);
        return "Falha na comunicação com o serviço: erro " + std::to_string(error);
    }
}

Response failed(DWORD error, const Request& request, Stage stage = Stage::Waiting) {
    Response response;
    response.failure = failureOf(error);
    response.message = causeOf(error, request, stage);
    return response;
}

// The parts of an address WinHTTP connects with.
struct Address {
    bool secure = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring pathAndQuery;
};

std::optional<Address> crack(const std::string& url) {
    const std::wstring w = wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (w.empty() || !WinHttpCrackUrl(w.c_str(), static_cast<DWORD>(w.size()), 0, &parts))
        return std::nullopt;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
    Address a;
    a.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    a.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    a.port = parts.nPort;
    a.pathAndQuery.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    a.pathAndQuery.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (a.host.empty()) return std::nullopt;
    if (a.pathAndQuery.empty()) a.pathAndQuery = L"/";
    return a;
}

// The address a Location header names, relative to the address that answered.
std::string resolveLocation(const std::string& base, const std::string& location) {
    const auto schemeEnd = location.find("://");
    if (schemeEnd != std::string::npos && location.find_first_of("/?#") > schemeEnd) return location;
    const auto originEnd = base.find('/', base.find("://") + 3);
    const std::string origin = originEnd == std::string::npos ? base : base.substr(0, originEnd);
    if (location.starts_with("//")) return base.substr(0, base.find("://") + 1) + location;
    if (location.starts_with("/")) return origin + location;
    const std::string path = originEnd == std::string::npos ? "/" : base.substr(originEnd);
    return origin + path.substr(0, path.find_last_of('/') + 1) + location;
}

std::optional<std::wstring> queryHeader(HINTERNET request, DWORD which) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    text.resize(size / sizeof(wchar_t));
    return text;
}

std::vector<Header> headerLines(HINTERNET request) {
    std::vector<Header> out;
    const auto raw = queryHeader(request, WINHTTP_QUERY_RAW_HEADERS_CRLF);
    if (!raw) return out;
    const std::string text = narrow(*raw);
    std::size_t at = text.find("\r\n"); // after the status line
    while (at != std::string::npos && at + 2 < text.size()) {
        const std::size_t start = at + 2;
        const std::size_t end = text.find("\r\n", start);
        const std::string_view line(text.data() + start,
                                    (end == std::string::npos ? text.size() : end) - start);
        at = end;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        out.push_back(Header{std::string(line.substr(0, colon)), std::string(value)});
    }
    return out;
}

const Header* findHeader(const std::vector<Header>& headers, std::string_view name) {
    for (const auto& h : headers) {
        if (h.name.size() == name.size() &&
            std::equal(h.name.begin(), h.name.end(), name.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return &h;
    }
    return nullptr;
}

using Clock = std::chrono::steady_clock;

// Ends a request at its deadline. WinHTTP's own time-outs count inactivity per call, so a
// peer sending a header line a byte at a time would never let one pass; closing the request
// handle from another thread makes the call pending on it return at once.
// How far a request came, for the words of its time-out. Set on the worker thread, status
// call-backs included (some WinHTTPs send and then wait for the answer inside one call).
struct Progress {
    std::atomic<bool> connected{false}; // a request went out: connecting and TLS were done
    std::atomic<bool> answering{false}; // part of the caller's answer came
};

class Watchdog {
public:
    Watchdog(Clock::time_point deadline, const Progress& progress)
        : deadline_(deadline), progress_(progress), thread_([this] { run(); }) {}
    const Progress& progress() const { return progress_; }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Watches the request in progress; false when the deadline has passed already.
    bool watch(HINTERNET request) {
        std::lock_guard lock(mutex_);
        if (expired()) return false;
        watched_ = request;
        return true;
    }
    // Stops watching; true when the watchdog closed the handle (its owner must not close it).
    bool unwatch(HINTERNET request) {
        std::lock_guard lock(mutex_);
        if (watched_ == request) {
            watched_ = nullptr;
            return false;
        }
        return closed_ == request;
    }
    // Whether the deadline has passed (a call cut to it may return a moment early).
    bool expired() const { return Clock::now() >= deadline_ - std::chrono::milliseconds(20); }
    // Whether the watchdog had to close a request: its peer was still sending.
    bool closedOne() const {
        std::lock_guard lock(mutex_);
        return closedOne_;
    }
    // The time left, at least 1 ms (WinHTTP takes 0 as "no limit").
    int remainingMs() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 1, 0x7fffffff));
    }

private:
    void run() {
        // The time-outs of each call are cut to the deadline, so a silent peer ends the call
        // by itself; the close is for a peer that keeps sending, a moment after.
        std::unique_lock lock(mutex_);
        if (wake_.wait_until(lock, deadline_ + std::chrono::milliseconds(100), [this] { return finished_; }))
            return;
        closedOne_ = watched_ != nullptr;
        if (watched_) {
            WinHttpCloseHandle(watched_);
            closed_ = watched_;
            watched_ = nullptr;
        }
    }

    const Clock::time_point deadline_;
    const Progress& progress_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    HINTERNET watched_ = nullptr;
    HINTERNET closed_ = nullptr;
    bool closedOne_ = false;
    bool finished_ = false;
    std::thread thread_; // last: starts once everything above is set
};

// A request handle under the watchdog's eye, closed once (by the watchdog or here).
class WatchedRequest {
public:
    WatchedRequest(HINTERNET handle, Watchdog& dog)
        : handle_(handle), dog_(dog), watched_(dog.watch(handle)) {}
    ~WatchedRequest() {
        if (handle_ && !dog_.unwatch(handle_)) WinHttpCloseHandle(handle_);
    }
    WatchedRequest(const WatchedRequest&) = delete;
    WatchedRequest& operator=(const WatchedRequest&) = delete;
    HINTERNET get() const { return handle_; }
    // False when the deadline passed before the request began.
    bool watched() const { return watched_; }

private:
    HINTERNET handle_;
    Watchdog& dog_;
    bool watched_;
};

// The failure of a call that failed, or of the deadline when it was the watchdog that ended it.
Response failedAt(DWORD error, const Request& request, Stage stage, const Watchdog& dog) {
    if (!dog.expired()) return failed(error, request, stage);
    const Progress& progress = dog.progress();
    Response response;
    response.failure = Failure::Timeout;
    response.message = progress.connected
                           ? detail::deadlinePassed(request, progress.answering || dog.closedOne())
                           : detail::timedOutConnecting(request, request.timeoutMs);
    return response;
}

// Status call-backs of the first request (it only shows that connecting is done) and of the
// caller's request (it also shows that part of the answer came).
void CALLBACK onFirstStatus(HINTERNET, DWORD_PTR context, DWORD status, void*, DWORD) {
    if (status == WINHTTP_CALLBACK_STATUS_REQUEST_SENT && context)
        reinterpret_cast<Progress*>(context)->connected = true;
}

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD infoLength) {
    if (!context) return;
    auto* progress = reinterpret_cast<Progress*>(context);
    if (status == WINHTTP_CALLBACK_STATUS_REQUEST_SENT) progress->connected = true;
    if (status == WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED && info && infoLength >= sizeof(DWORD) &&
        *static_cast<const DWORD*>(info) > 0)
        progress->answering = true;
}

// A request handle set up as every request of ours: time-outs within the deadline, no
// redirects of WinHTTP's own, and with an extra authority WinHTTP's certificate checks left to
// checkWithExtraAuthority.
HINTERNET openRequest(HINTERNET connection, const Request& request, const wchar_t* verb,
                      const std::wstring& path, bool secure, bool extraAuthority, const Watchdog& dog,
                      Progress& progress, bool first = false) {
    HINTERNET h = WinHttpOpenRequest(connection, verb, path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
    if (!h) return nullptr;
    const int left = dog.remainingMs();
    const int connectMs = std::min<int>(static_cast<int>(detail::connectLimitMs(request)), left);
    const int readMs = std::min<int>(static_cast<int>(std::max(1L, request.readTimeoutMs)), left);
    // The time-outs on the request itself: not every WinHTTP passes the session's on.
    WinHttpSetTimeouts(h, connectMs, connectMs, readMs, readMs);
    DWORD waitForAnswer = static_cast<DWORD>(readMs);
    WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &waitForAnswer, sizeof waitForAnswer);
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
    if (secure && extraAuthority) {
        // The chain, its dates and the host name are all checked by checkWithExtraAuthority,
        // which can say which of them failed; WinHTTP's own refusal of an expired certificate
        // or one for another name says only that the negotiation failed (Wine's). Letting an
        // unknown root through already lets any server's own authority through, so WinHTTP's
        // date and name checks add nothing to our check.
        DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                      SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
        WinHttpSetOption(h, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
    }
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&progress);
    WinHttpSetOption(h, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
    if (first)
        WinHttpSetStatusCallback(h, onFirstStatus, WINHTTP_CALLBACK_FLAG_SEND_REQUEST, 0);
    else
        WinHttpSetStatusCallback(
            h, onStatus, WINHTTP_CALLBACK_FLAG_SEND_REQUEST | WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE, 0);
    return h;
}

// The chain check of the certificate the server presented on the request's connection:
// 0, or the WinHTTP error that says why it is refused.
DWORD checkPresented(HINTERNET h, HCERTSTORE authorities, const std::wstring& host) {
    const CERT_CONTEXT* presented = nullptr;
    DWORD size = sizeof presented;
    if (!WinHttpQueryOption(h, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &presented, &size) || !presented)
        return ERROR_WINHTTP_SECURE_INVALID_CERT;
    const Certificate server(presented);
    return checkWithExtraAuthority(server.get(), authorities, host);
}

// With an extra authority the chain can only be checked once a connection is up, and WinHTTP
// brings one up only to send a request on it. So a first request without any of the caller's
// headers (no credentials) goes to the server's root, and its certificate is checked before
// the caller's request is sent; that request then reuses the connection, and its own
// certificate is checked again. The first answer is read and dropped, which leaves the
// connection to be reused. A failure, or nothing when the peer is checked.
std::optional<Response> checkPeerFirst(HINTERNET connection, const Request& request, const Address& address,
                                       HCERTSTORE authorities, Watchdog& dog, Progress& progress) {
    WatchedRequest first(openRequest(connection, request, L"GET", L"/", true, true, dog, progress, true),
                         dog);
    if (!first.get()) return failed(GetLastError(), request, Stage::Connecting);
    if (!first.watched()) return failedAt(ERROR_WINHTTP_TIMEOUT, request, Stage::Connecting, dog);
    const HINTERNET h = first.get();
    const std::wstring headers = L"Expect:\r\n";
    if (!WinHttpSendRequest(h, headers.c_str(), static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA,
                            0, 0, 0))
        return failedAt(GetLastError(), request, Stage::Connecting, dog);
    progress.connected = true;
    if (const DWORD refused = checkPresented(h, authorities, address.host))
        return failed(refused, request, Stage::Connecting);
    if (!WinHttpReceiveResponse(h, nullptr)) {
        if (dog.expired()) return failedAt(ERROR_WINHTTP_TIMEOUT, request, Stage::Waiting, dog);
        return std::nullopt; // a checked peer that would not answer this: the request says more
    }
    char discard[4096];
    for (std::size_t total = 0; total < (1u << 20);) {
        DWORD read = 0;
        if (!WinHttpReadData(h, discard, sizeof discard, &read) || read == 0) break;
        total += read;
    }
    if (dog.expired()) return failedAt(ERROR_WINHTTP_TIMEOUT, request, Stage::Waiting, dog);
    return std::nullopt;
}

// One hop: connects, checks the certificate, sends, and reads the whole answer.
Response exchange(HINTERNET session, const Request& request, Method method, const std::string& url,
                  HCERTSTORE authorities, Watchdog& dog, Progress& progress) {
    const auto address = crack(url);
    if (!address) return failed(ERROR_WINHTTP_INVALID_URL, request);
    InternetHandle connection(WinHttpConnect(session, address->host.c_str(), address->port, 0));
    if (!connection) return failed(GetLastError(), request, Stage::Connecting);
    const bool extraAuthority = address->secure && authorities;
    if (extraAuthority) {
        if (auto refused = checkPeerFirst(connection.get(), request, *address, authorities, dog, progress))
            return *refused;
    }

    const std::wstring verb = wide(methodName(method));
    WatchedRequest handle(openRequest(connection.get(), request, verb.c_str(), address->pathAndQuery,
                                      address->secure, extraAuthority, dog, progress),
                          dog);
    if (!handle.get()) return failed(GetLastError(), request);
    if (!handle.watched()) return failedAt(ERROR_WINHTTP_TIMEOUT, request, Stage::Waiting, dog);
    HINTERNET h = handle.get();

    std::wstring headers = L"Expect:\r\n";
    for (const auto& hd : request.headers)
        headers += wide(hd.name + ": " + hd.value + "\r\n");
    const bool withBody = request.body.has_value() && method == request.method;
    const std::string noBody;
    const std::string& body = withBody ? *request.body : noBody;
    if (!WinHttpSendRequest(h, headers.c_str(), static_cast<DWORD>(headers.size()),
                            body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data()),
                            static_cast<DWORD>(body.size()), static_cast<DWORD>(body.size()), 0))
        return failedAt(GetLastError(), request, Stage::Connecting, dog);
    progress.connected = true;

    // The connection the request went on was checked above; a new one (the server did not
    // keep the first) is checked before anything of the answer is read.
    if (extraAuthority) {
        if (const DWORD refused = checkPresented(h, authorities, address->host))
            return dog.expired() ? failedAt(refused, request, Stage::Waiting, dog) : failed(refused, request);
    }

    if (!WinHttpReceiveResponse(h, nullptr)) return failedAt(GetLastError(), request, Stage::Waiting, dog);
    progress.answering = true;

    Response response;
    response.effectiveUrl = url;
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX);
    response.status = static_cast<long>(status);
    response.headers = headerLines(h);
    if (const Header* length = findHeader(response.headers, "content-length")) {
        // Room for the announced body, within reason: the length comes from the peer.
        const long long announced = std::atoll(length->value.c_str());
        if (announced > 0 && announced < (256LL << 20))
            response.body.reserve(static_cast<std::size_t>(announced) + 64);
    }
    try {
        for (;;) {
            DWORD available = 0;
            if (!WinHttpQueryDataAvailable(h, &available))
                return failedAt(GetLastError(), request, Stage::Reading, dog);
            if (available == 0) break;
            const std::size_t at = response.body.size();
            response.body.resize(at + available);
            DWORD read = 0;
            if (!WinHttpReadData(h, response.body.data() + at, available, &read))
                return failedAt(GetLastError(), request, Stage::Reading, dog);
            response.body.resize(at + read);
            if (read == 0) break;
        }
    } catch (const std::bad_alloc&) {
        Response outOfMemory;
        outOfMemory.failure = Failure::Transport;
        outOfMemory.message = detail::kOutOfMemory;
        return outOfMemory;
    }
    if (dog.expired()) return failedAt(ERROR_WINHTTP_TIMEOUT, request, Stage::Reading, dog);
    return response;
}

bool followed(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Response performHere(const Request& request, Clock::time_point deadline, Progress& progress) {
    if (auto refused = detail::refuseBadHeaders(request)) return *refused;
    if (!crack(request.url)) return failed(ERROR_WINHTTP_INVALID_URL, request);

    Store authorities;
    if (!request.caFile.empty()) {
        authorities = readAuthorities(request.caFile);
        if (!authorities) {
            Response response;
            response.failure = Failure::BadRequest;
            response.message = "Não foi possível ler o arquivo de certificados " + request.caFile;
            return response;
        }
    }

    InternetHandle session(WinHttpOpen(L"Sorvane", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return failed(GetLastError(), request);
    // Every hop, its connecting and its answer, within one deadline.
    Watchdog dog(deadline, progress);
    const int connectMs = static_cast<int>(detail::connectLimitMs(request));
    const int readMs = static_cast<int>(std::max(1L, request.readTimeoutMs));
    WinHttpSetTimeouts(session.get(), connectMs, connectMs, readMs, readMs);

    const bool secure = detail::startsWithHttps(request.url);
    std::string url = request.url;
    Method method = request.method;
    for (long hops = 0;; ++hops) {
        Response response = exchange(session.get(), request, method, url, authorities.get(), dog, progress);
        // Whatever a call reported once the deadline had passed (the watchdog closed its
        // handle), the request ended by its deadline.
        if (!response.ok() && dog.expired())
            return failedAt(ERROR_WINHTTP_TIMEOUT, request,
                            progress.connected ? Stage::Waiting : Stage::Connecting, dog);
        if (!response.ok()) return response;
        const Header* location = findHeader(response.headers, "location");
        if (!followed(response.status) || !location) {
            detail::judgeStatus(request.method, response);
            return response;
        }
        if (hops >= request.maxRedirects) {
            Response tooMany;
            tooMany.failure = Failure::Transport;
            tooMany.status = response.status;
            tooMany.effectiveUrl = url;
            tooMany.message = "O serviço redirecionou mais de " + std::to_string(request.maxRedirects) +
                              " vezes; a resposta não foi seguida.";
            return tooMany;
        }
        const std::string next = resolveLocation(url, location->value);
        // A secure request is never redirected to plain HTTP: the answer would travel unprotected.
        if (secure && !detail::startsWithHttps(next)) {
            Response refused;
            refused.failure = Failure::Tls;
            refused.status = response.status;
            refused.effectiveUrl = url;
            refused.message = detail::kRefusedDowngrade;
            return refused;
        }
        if (response.status == 303 ||
            ((response.status == 301 || response.status == 302) && method == Method::Post))
            method = Method::Get;
        url = next;
    }
}

// What a request's worker thread shares with the caller; kept by whichever of them ends last.
struct Exchange {
    Request request;
    Clock::time_point deadline;
    Progress progress;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Response response;
};

// Whether a worker that has handed over its answer has ended, or ends within `limit`. Its end
// is not only ours: the system tells every library of the process that the thread ends, under
// the loader's lock, and that must be over before the caller goes on. Left running, it would
// end while the caller opens windows or loads libraries, or while the process exits, and a
// thread cut off there holding a lock of the loader or of a library leaves the process
// waiting on it for ever. Bounded, should another thread hold the loader's lock long.
bool endsWithin(std::thread& worker, std::chrono::milliseconds limit) {
    const HANDLE thread = static_cast<HANDLE>(pthread_gethandle(worker.native_handle()));
    return !thread || WaitForSingleObject(thread, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
}

// A worker that has not ended goes on alone. It still runs code of this module, which stays
// loaded for the rest of the process, even if the host frees the library.
void leaveBehind(std::thread& worker) {
    worker.detach();
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&performHere), &self);
}

} // namespace

Response perform(const Request& request) {
    const std::function<void()> hook = detail::progressHookFor(request);
    auto shared = std::make_shared<Exchange>();
    shared->request = request;
    shared->request.onProgress = nullptr; // the hook runs on this thread only
    shared->deadline = Clock::now() + std::chrono::milliseconds(std::max(1L, request.timeoutMs));

    // WinHTTP's calls block, and not every WinHTTP lets a closed handle end a call that is
    // waiting on a peer that keeps sending: the request runs on a worker thread, and this
    // thread waits for it (calling the hook every few tens of milliseconds) until it is done
    // or its deadline has passed; then the answer is the time-out. A worker left behind ends
    // on its own once the peer stops or WinHTTP gives up; it owns what it uses.
    std::thread worker([shared] {
        Response r = performHere(shared->request, shared->deadline, shared->progress);
        std::lock_guard lock(shared->mutex);
        shared->response = std::move(r);
        shared->finished = true;
        shared->done.notify_all();
    });

    // A moment past the deadline, for the watchdog's close to end the worker's call in order.
    const auto giveUp = shared->deadline + std::chrono::milliseconds(250);
    bool finished = false;
    try {
        std::unique_lock lock(shared->mutex);
        while (!shared->finished && Clock::now() < giveUp) {
            shared->done.wait_until(lock, std::min(giveUp, Clock::now() + std::chrono::milliseconds(30)));
            if (!shared->finished && hook) {
                lock.unlock();
                hook();
                lock.lock();
            }
        }
        finished = shared->finished;
    } catch (...) { // from the hook: the worker goes on alone
        leaveBehind(worker);
        throw;
    }

    // Normally a moment; never much past the give-up time, and never long.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
    if (finished && endsWithin(worker, std::clamp(left, std::chrono::milliseconds(100),
                                                  std::chrono::milliseconds(2000)))) {
        worker.join();
        return std::move(shared->response);
    }
    leaveBehind(worker);
    if (finished) return std::move(shared->response);
    Response timedOut;
    timedOut.failure = Failure::Timeout;
    timedOut.message = shared->progress.connected ? detail::deadlinePassed(request, true) // still receiving
                                                  : detail::timedOutConnecting(request, request.timeoutMs);
    return timedOut;
}

} // namespace sorvane::http
