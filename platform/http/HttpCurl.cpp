// The transport over libcurl (the Linux build).
#include "platform/http/Http.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>

#include "platform/http/HttpShared.h"

namespace sorvane::http {

namespace {

using Clock = std::chrono::steady_clock;

// Move-only owners of the libcurl and OpenSSL handles of one request.
struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct X509Deleter {
    void operator()(X509* x) const { X509_free(x); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using Certificate = std::unique_ptr<X509, X509Deleter>;

// curl_global_init must run before other libcurl use and only once; the static's initialisation
// gives both, even when several threads send their first request together.
void initGlobal() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// State shared with the transfer callbacks.
struct Transfer {
    // Lives on the stack of perform. The callbacks run inside curl_multi_perform on the same
    // thread, so the fields need no lock.
    Response* response = nullptr;
    Clock::time_point lastActivity;
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    bool received = false; // a header line or body bytes of an answer came
    bool outOfMemory = false;
};

// Returning fewer bytes than were given makes libcurl stop the transfer. The exception is caught
// here because it must not travel through libcurl's C frames; the flag tells perform the real
// cause afterwards.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    try {
        auto& body = t->response->body;
        // Grows at least twofold, so many small pieces do not each copy the body. With capacity
        // 1000, 900 bytes held and 200 arriving, it reserves max(2000, 1100) + 64 = 2064.
        if (body.capacity() < body.size() + n)
            body.reserve(std::max(body.capacity() * 2, body.size() + n) + 64);
        body.append(data, n);
    } catch (const std::bad_alloc&) {
        t->outOfMemory = true;
        return 0;
    }
    t->lastActivity = Clock::now();
    t->received = true;
    return n;
}

// libcurl passes one header line per call, not zero-terminated, with its line end. The status line
// and the blank line that ends the headers come through here too.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->lastActivity = Clock::now();
    t->received = true;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    try {
        if (line.starts_with("HTTP/")) {
            // A new answer (after a redirect or an interim answer): keep only the last one's.
            t->response->headers.clear();
            t->response->body.clear();
            return n;
        }
        const auto colon = line.find(':');
        // The blank line that closes the headers has no colon and ends here; it still has to be
        // reported as consumed.
        if (colon == std::string_view::npos) return n;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        Header h{std::string(line.substr(0, colon)), std::string(value)};
        std::string lower = h.name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (lower == "content-length") {
            // Room for the announced body (and the JSON parser's padding), within reason:
            // the length comes from the peer.
            const long long announced = std::atoll(h.value.c_str());
            // Text that is no number reads as 0 and reserves nothing. From 256 MiB up nothing is
            // reserved either, but such a body is still accepted and grows in onBody as it
            // arrives.
            if (announced > 0 && announced < (256LL << 20))
                t->response->body.reserve(static_cast<std::size_t>(announced) + 64);
        }
        t->response->headers.push_back(std::move(h));
    } catch (const std::bad_alloc&) {
        t->outOfMemory = true;
        return 0;
    }
    return n;
}

// libcurl calls this regularly even when nothing moves, so only a changed counter counts as
// activity. That is how bytes being sent keep the read time-out away, since no other callback sees
// them. Returning 0 lets the transfer go on. The caller's progress hook is not called from here
// but from the loop in perform.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (dlnow != t->lastDown || ulnow != t->lastUp) {
        t->lastDown = dlnow;
        t->lastUp = ulnow;
        t->lastActivity = Clock::now();
    }
    return 0;
}

// Reads every certificate up to the first point where none can be read, so one file may hold
// several. A file without any counts as a failure, like one that cannot be opened.
bool readCertificates(const std::string& file, std::vector<Certificate>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // The memory BIO reads from this string without copying it, so the string must outlive it.
    const std::string pem = ss.str();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                  BIO_free);
    if (!bio) return false;
    while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        out.emplace_back(x);
    // Running out of certificates leaves an error in OpenSSL's per-thread queue, where a later TLS
    // call could take it for its own.
    ERR_clear_error();
    return !out.empty();
}

struct StoreDeleter {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
using TrustStore = std::unique_ptr<X509_STORE, StoreDeleter>;

// The authorities a request trusts: the system's, from where libcurl would read them, and
// those of the extra file. Reading the system bundle costs far more than a handshake, so a
// store is built once per process (per extra file) and shared by every request after.
// nullptr when the extra file cannot be read (tried again by the next request).
X509_STORE* trustStore(const std::string& caFile) {
    // The lock is held while a store is built, so requests that start together wait and share one
    // store instead of each reading the bundle. Entries are never removed, which keeps the
    // returned raw pointer valid for later requests.
    static std::mutex mutex;
    static std::map<std::string, TrustStore> stores;
    std::lock_guard lock(mutex);
    // The path alone is the key, the empty one standing for the system's authorities only. A file
    // changed after its first successful load is not read again in this process.
    if (const auto it = stores.find(caFile); it != stores.end()) return it->second.get();
    std::vector<Certificate> extra;
    if (!caFile.empty() && !readCertificates(caFile, extra)) return nullptr;
    TrustStore store(X509_STORE_new());
    // This handle never transfers anything; it is only asked for the default bundle and folder
    // that libcurl was built with.
    EasyHandle probe(curl_easy_init());
    if (!store || !probe) return nullptr;
    char* bundle = nullptr;
    char* folder = nullptr;
    curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &bundle);
    curl_easy_getinfo(probe.get(), CURLINFO_CAPATH, &folder);
    if (bundle && *bundle) X509_STORE_load_file(store.get(), bundle);
    if (folder && *folder) X509_STORE_load_path(store.get(), folder);
    for (const auto& cert : extra) {
        // The store takes its own reference to the certificate, so `extra` can release its own
        // when it goes out of scope.
        if (X509_STORE_add_cert(store.get(), cert.get()) != 1) ERR_clear_error(); // already present
    }
    ERR_clear_error();
    // As libcurl sets up its own store: a trusted intermediate may end a chain.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
    return stores.emplace(caFile, std::move(store)).first->second.get();
}

// Gives the connection the shared trust store instead of one of its own.
CURLcode onSslContext(CURL*, void* sslctx, void* store) {
    // The set1 form adds a reference. When libcurl frees its SSL_CTX, only that reference goes and
    // the cached store stays alive for other requests.
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslctx), static_cast<X509_STORE*>(store));
    return CURLE_OK;
}

using detail::authorityOf;

struct Cause {
    Failure failure;
    std::string message;
};

// Why a certificate was refused, from OpenSSL's verification result and libcurl's own host
// check. The user reads the cause in Portuguese; OpenSSL's own words stay out of it.
detail::CertificateProblem certificateProblem(long verify) {
    using detail::CertificateProblem;
    switch (verify) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return CertificateProblem::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return CertificateProblem::NotYetValid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
    case X509_V_ERR_APPLICATION_VERIFICATION:
        // With no error of the chain, it was libcurl's own host name check that refused it.
        return CertificateProblem::WrongHost;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return CertificateProblem::SelfSigned;
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return CertificateProblem::UnknownAuthority;
    case X509_V_ERR_CERT_REVOKED:
        return CertificateProblem::Revoked;
    default:
        return CertificateProblem::Other;
    }
}

std::string certificateCause(CURL* h, const std::string& authority) {
    // The raw result is passed on beside the mapped problem, so a code that falls under Other can
    // still be told apart.
    long verify = X509_V_OK;
    curl_easy_getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify);
    return detail::certificateRefused(certificateProblem(verify), authority, verify);
}

// The failure kind and a Portuguese sentence for a transfer that ended with `code`.
Cause causeOf(CURL* h, CURLcode code, const char* detail, const Request& request, bool secure) {
    const std::string authority = authorityOf(request.url);
    // Whether the connection (and TLS) came up: then the peer's answer was at fault.
    curl_off_t connectTime = 0, appConnectTime = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectTime);
    curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME_T, &appConnectTime);
    // For HTTPS a finished TCP connection is not enough: the TLS time must be set too. A handshake
    // that hangs therefore counts as not connected and gets the connecting message.
    const bool connected = connectTime > 0 && (!secure || appConnectTime > 0);
    // The buffer stays empty when libcurl wrote no detail; its generic text for the code is used
    // then.
    const std::string why = detail && *detail ? detail : curl_easy_strerror(code);
    switch (code) {
    case CURLE_URL_MALFORMAT:
        return {Failure::BadRequest, "Endereço do serviço inválido: " + request.url};
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The same code has two meanings. Before a connection the URL's scheme is not http or
        // https, which is the request's fault; after one, the peer's answer was not usable as
        // HTTP.
        if (connected)
            return {Failure::Transport,
                    "Resposta inválida: " + authority + " não respondeu como um serviço HTTP."};
        return {Failure::BadRequest, "Endereço do serviço inválido: " + request.url};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {Failure::Connect, "Servidor do serviço não encontrado: " + authority + "."};
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        // libcurl reports every failed connect with one code; the system's errno separates a port
        // nobody listens on from an unreachable network.
        curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &osError);
        if (osError == ECONNREFUSED)
            return {Failure::Connect,
                    "Conexão recusada em " + authority + " (nenhum serviço nesse endereço)."};
        return {Failure::Connect,
                "Não foi possível conectar ao serviço em " + authority + " (rede inacessível)."};
    }
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
        // Time-outs found by the loop in perform bring their own sentence and do not reach this
        // switch. What arrives here is libcurl's own, such as the limit set with
        // CURLOPT_CONNECTTIMEOUT_MS.
        if (!connected)
            return {Failure::Timeout, detail::timedOutConnecting(request, detail::connectLimitMs(request))};
        return {Failure::Timeout, "Sem resposta do serviço (tempo esgotado: " + why + ")."};
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return {Failure::Tls, certificateCause(h, authority)};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return {Failure::Tls, "Falha na conexão segura com " + authority +
                                  " (o endereço não responde HTTPS, ou recusou a negociação): " + why};
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return {Failure::Transport,
                "Resposta inválida: " + authority + " não respondeu como um serviço HTTP."};
    case CURLE_OUT_OF_MEMORY:
        // libcurl refuses a header line over its limit with this code.
        return {Failure::Transport, "Resposta inválida do serviço: cabeçalho grande demais."};
    case CURLE_GOT_NOTHING:
        return {Failure::Transport, "O serviço em " + authority + " fechou a conexão sem responder."};
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return {Failure::Transport, "A conexão com o serviço em " + authority + " foi interrompida."};
    case CURLE_PARTIAL_FILE:
        return {Failure::Transport, "Resposta incompleta do serviço: a conexão terminou antes do fim."};
    case CURLE_TOO_MANY_REDIRECTS:
        return {Failure::Transport, "O serviço redirecionou mais de " + std::to_string(request.maxRedirects) +
                                        " vezes; a resposta não foi seguida."};
    default:
        return {Failure::Transport, "Falha na comunicação com o serviço: " + why};
    }
}

} // namespace

// Runs in four stages: checks that end before anything is sent (trust store, headers, handles),
// setting the options, the loop that drives the transfer, and the reading of its outcome. The
// transfer goes through a multi handle rather than curl_easy_perform so that the loop gets control
// back every few milliseconds to check the time limits and call the progress hook. The callbacks
// fill `response` through `transfer` while it runs. Each early return carries a failure and a
// message.
Response perform(const Request& request) {
    initGlobal();
    Response response;
    Transfer transfer;
    transfer.response = &response;

    // Comes after initGlobal because building a store already needs a libcurl handle. The pointer
    // is borrowed from the cache and is not freed here.
    X509_STORE* const trust = trustStore(request.caFile);
    if (!trust) {
        response.failure = Failure::BadRequest;
        response.message = "Não foi possível ler o arquivo de certificados " + request.caFile;
        return response;
    }

    if (auto refused = detail::refuseBadHeaders(request)) return *refused;
    const bool secure = detail::startsWithHttps(request.url);

    // Declared before the multi handle so that it is destroyed after it.
    EasyHandle easy(curl_easy_init());
    MultiHandle multi(curl_multi_init());
    if (!easy || !multi) {
        response.failure = Failure::Transport;
        response.message = "Falha na comunicação com o serviço: sem memória para a requisição";
        return response;
    }
    CURL* h = easy.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request is never redirected to plain HTTP: the answer would travel unprotected.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, request.maxRedirects);
    // Keeps libcurl from using signals for its time-outs, which would disturb other threads of the
    // process.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The two options work in opposite directions: this one closes the connection after use, the
    // next refuses to take up an existing one.
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, detail::connectLimitMs(request));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host of the URL; a valid chain for another host is
    // refused.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Sorvane");
    // Certificates are verified against the shared store only: libcurl reads no bundle itself.
    curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, trust);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    // The progress callback is off by default; without this 0, onProgress would not run.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

    switch (request.method) {
    case Method::Get:
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        break;
    case Method::Post:
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        break;
    default:
        // Replaces only the verb's text; whether a body is sent depends on the POSTFIELDS options
        // below. libcurl copies the string, so the temporary may go.
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, std::string(methodName(request.method)).c_str());
        break;
    }
    // Setting POSTFIELDS turns the request into a POST, so a GET with a body needs its verb named
    // again.
    if (request.method == Method::Get && request.body) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
    if (request.body) {
        // The explicit size lets the body hold zero bytes; otherwise libcurl would measure it with
        // strlen.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        // libcurl keeps this pointer without copying, so request.body must stay unchanged until
        // the transfer ends.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
    } else if (request.method == Method::Post) {
        // A POST without fields would make libcurl ask its read callback for data, which by
        // default reads standard input. Size 0 sends an empty body instead.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
    }

    HeaderList headers;
    auto addHeader = [&](const std::string& line) {
        // Appending to a list that has entries returns the same head. The owner must let go before
        // reset, or reset would free the list it is about to hold. A null result leaves the old
        // list owned.
        curl_slist* next = curl_slist_append(headers.get(), line.c_str());
        if (next) {
            (void)headers.release();
            headers.reset(next);
        }
    };
    addHeader("Expect:"); // no 100-continue round trip
    for (const auto& hd : request.headers)
        addHeader(hd.name + ": " + hd.value);
    // The list is not copied; `headers` has to live until the transfer is over.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    // Copied once, so a hook installed while the request runs takes effect only from the next one.
    const std::function<void()> hook = detail::progressHookFor(request);

    curl_multi_add_handle(multi.get(), h);
    // A limit of 0 or less counts as 1 ms, not as "no limit".
    const auto readTimeout = std::chrono::milliseconds(std::max(1L, request.readTimeoutMs));
    // The deadline is ours, not libcurl's: it holds however the peer spends the time (slow
    // TLS, a header line a byte at a time, a trickling body) and it says so in its own words.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(1L, request.timeoutMs));
    transfer.lastActivity = Clock::now();
    auto lastHook = Clock::now();
    bool connected = false;
    bool stalled = false;
    bool expired = false;
    // Starts at 1 so that the loop body runs once; after that curl_multi_perform sets it, to 0
    // when the transfer has ended.
    int running = 1;
    while (running) {
        // An error of the multi handle leaves no completion message behind, so it becomes
        // CURLE_RECV_ERROR after the loop.
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        // Tested before the clocks: a transfer that finished in this very step is kept even when
        // the deadline has just passed.
        if (!running) break;
        const auto now = Clock::now();
        if (now >= deadline) {
            expired = true;
            break;
        }
        if (!connected) {
            // The read time-out runs from the moment the connection (and TLS) is up; before
            // that the connect time-out applies.
            curl_off_t connectTime = 0, appConnectTime = 0;
            curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectTime);
            curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME_T, &appConnectTime);
            if (connectTime > 0 && (!secure || appConnectTime > 0)) {
                connected = true;
                // Without this reset, the time spent connecting would count as inactivity: 12 s of
                // connecting would leave only 3 s of a 15 s read time-out.
                transfer.lastActivity = now;
            }
        } else if (now - transfer.lastActivity > readTimeout) {
            stalled = true;
            break;
        }
        if (hook && now - lastHook >= std::chrono::milliseconds(30)) {
            lastHook = now;
            hook();
        }
        // The clock is read again because the hook may have taken a while.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (connected)
            left = std::min(left, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      readTimeout - (Clock::now() - transfer.lastActivity)));
        // duration_cast drops the fraction, so 1 is added to avoid waking just short of the limit:
        // 7.9 ms left gives 8. A limit already passed gives 1, and 400 ms gives 25, which keeps
        // the hook and the checks regular when the network is silent.
        const int waitMs = static_cast<int>(std::clamp<long long>(left.count() + 1, 1, 25));
        curl_multi_poll(multi.get(), nullptr, 0, waitMs, nullptr);
    }

    CURLcode code = CURLE_OK;
    std::string timedOut; // the time-out's sentence, when one of ours ended the request
    if (expired) {
        code = CURLE_OPERATION_TIMEDOUT;
        // Before the connection is up, the message is the one for connecting, with the whole
        // deadline as the limit that ran out.
        timedOut = connected ? detail::deadlinePassed(request, transfer.received)
                             : detail::timedOutConnecting(request, request.timeoutMs);
    } else if (stalled) {
        code = CURLE_OPERATION_TIMEDOUT;
        timedOut = detail::stalledFor(request.readTimeoutMs, transfer.received);
    } else {
        int pending = 0;
        bool found = false;
        // The transfer's own result is delivered only through this queue; curl_multi_perform
        // reports nothing but errors of the multi handle.
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &pending)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
                code = msg->data.result;
                found = true;
            }
        }
        if (!found) code = CURLE_RECV_ERROR;
    }
    // The easy handle leaves the multi handle before either is destroyed. What it recorded can
    // still be queried below.
    curl_multi_remove_handle(multi.get(), h);

    char* effective = nullptr;
    // The text belongs to the easy handle, so it is copied before that handle is freed.
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response.effectiveUrl = effective;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);

    if (code != CURLE_OK) {
        // The order of these tests matters. Our own time-outs have their sentence ready, and a
        // callback that ran out of memory shows up in libcurl only as a write error, so both are
        // settled before causeOf interprets the code.
        if (!timedOut.empty()) {
            response.failure = Failure::Timeout;
            response.message = std::move(timedOut);
        } else if (transfer.outOfMemory) {
            response.failure = Failure::Transport;
            response.message = detail::kOutOfMemory;
        } else if (secure && code == CURLE_UNSUPPORTED_PROTOCOL && response.status >= 300) {
            // An https request that got a status of 300 or more and then failed on the protocol
            // was being redirected to a scheme outside https, which CURLOPT_REDIR_PROTOCOLS_STR
            // forbids.
            response.failure = Failure::Tls;
            response.message = detail::kRefusedDowngrade;
        } else {
            auto [failure, message] = causeOf(h, code, errorBuffer, request, secure);
            response.failure = failure;
            response.message = std::move(message);
        }
        // A partial body is dropped so that nobody parses it as an answer. Status, headers and
        // effective URL stay for the caller to inspect.
        response.body.clear();
        response.body.shrink_to_fit();
        return response;
    }
    // A complete transfer is not yet a success: the same status can be accepted for GET and
    // refused for another verb, for example 404.
    detail::judgeStatus(request.method, response);
    return response;
}

} // namespace sorvane::http
