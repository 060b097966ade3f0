#include "service/Session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <iterator>
#include <optional>

namespace sorvane::service {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

// The read that waits for the first bytes of a request.
constexpr std::size_t kFirstRead = 4096;
// After refusing a request, what is still read (and dropped) so that the refusal reaches a
// client still sending, before the connection is closed.
constexpr std::size_t kDrainBytes = 1u << 20;
constexpr std::chrono::milliseconds kDrainTime{2000};
constexpr std::chrono::milliseconds kTlsCloseTime{1000};

// Errors of the HTTP parser that mean the peer sent something that is not a request, as
// opposed to a connection that ended or timed out.
std::string_view view(boost::beast::string_view s) {
    return {s.data(), s.size()};
}

bool isMalformedRequest(const error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

} // namespace

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, SessionContext& context)
        : ctx_(context), stream_(std::move(socket), context.tls), delay_(stream_.get_executor()),
          buffer_(context.limits.headBytes + context.limits.bodyBytes + kFirstRead) {}

    ~Session() { ctx_.sessions.remove(this); }

    void start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->handshake(); });
    }

    // Ends the connection once the answer in progress (if any) has gone out.
    void close() {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            self->closing_ = true;
            if (self->waiting_) self->socketLayer().cancel();
        });
    }

private:
    beast::tcp_stream& socketLayer() { return beast::get_lowest_layer(stream_); }

    void handshake() {
        error_code ignored;
        // An answer goes out in one or two writes; without this the second waits for the
        // client's delayed acknowledgement of the first.
        socketLayer().socket().set_option(tcp::no_delay(true), ignored);
        waiting_ = true;
        socketLayer().expires_after(ctx_.limits.handshake);
        stream_.async_handshake(net::ssl::stream_base::server, [self = shared_from_this()](error_code ec) {
            if (ec || self->closing_) return; // the connection ends with the session
            self->awaitRequest();
        });
    }

    // Waits, up to the idle time, for the first byte of the next request; the request's own
    // deadline starts with that byte.
    void awaitRequest() {
        if (closing_) return closeTls();
        if (buffer_.size() > 0) return readRequest();
        waiting_ = true;
        socketLayer().expires_after(ctx_.limits.idle);
        stream_.async_read_some(buffer_.prepare(kFirstRead),
                                [self = shared_from_this()](error_code ec, std::size_t n) {
                                    if (ec) return;
                                    self->buffer_.commit(n);
                                    self->readRequest();
                                });
    }

    void readRequest() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(ctx_.limits.headBytes));
        parser_->body_limit(ctx_.limits.bodyBytes);
        started_ = Clock::now();
        waiting_ = true;
        socketLayer().expires_after(ctx_.limits.request);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](error_code ec, std::size_t) { self->onRequest(ec); });
    }

    void onRequest(error_code ec) {
        waiting_ = false;
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return refuse(431, "Cabeçalho da requisição grande demais");
        if (ec == http::error::body_limit) return refuse(413, "Corpo da requisição grande demais");
        if (ec && isMalformedRequest(ec)) return refuse(400, "Requisição inválida");
        if (ec) return; // closed, reset or out of time: nothing to answer
        const auto& req = parser_->get();
        if (static_cast<std::size_t>(std::distance(req.begin(), req.end())) > ctx_.limits.headFields)
            return refuse(431, "Cabeçalhos demais na requisição");
        socketLayer().expires_never();
        if (ctx_.limits.answerDelay.count() > 0) {
            delay_.expires_after(ctx_.limits.answerDelay);
            delay_.async_wait([self = shared_from_this()](error_code) { self->respond(); });
        } else {
            respond();
        }
    }

    void respond() {
        const auto& req = parser_->get();
        request_ =
            HttpRequest{view(req.method_string()), view(req.target()), view(req[http::field::authorization])};
        send(ctx_.answer(request_), req.version(), req.keep_alive() && !closing_,
             req.method() == http::verb::head);
    }

    // Answers a request that cannot be served and ends the connection.
    void refuse(int status, std::string_view message) {
        request_ = HttpRequest{"-", "-", {}};
        refused_ = true;
        send(failure(status, message), 11, false, false);
    }

    void send(HttpAnswer answer, unsigned version, bool keepAlive, bool headOnly) {
        answer_ = std::move(answer);
        response_.emplace();
        auto& res = *response_;
        res.version(version);
        res.result(static_cast<unsigned>(answer_.status));
        res.set(http::field::content_type, "application/json; charset=utf-8");
        for (const auto& [name, value] : answer_.headers)
            res.set(name, value);
        const std::string_view payload = answer_.payload();
        res.body() = http::span_body<const char>::value_type(payload.data(), payload.size());
        res.keep_alive(keepAlive);
        res.prepare_payload();
        if (headOnly) res.body() = {};
        socketLayer().expires_after(ctx_.limits.write);
        http::async_write(stream_, res, [self = shared_from_this(), keepAlive](error_code ec, std::size_t) {
            self->onSent(ec, keepAlive);
        });
    }

    void onSent(error_code ec, bool keepAlive) {
        ctx_.log(request_, answer_.status,
                 std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_));
        response_.reset();
        answer_ = {};
        if (ec) return;
        if (refused_) return drain();
        if (!keepAlive) return closeTls();
        awaitRequest();
    }

    // Says goodbye on the TLS layer, without waiting long for the client's goodbye.
    void closeTls() {
        waiting_ = true;
        socketLayer().expires_after(kTlsCloseTime);
        stream_.async_shutdown([self = shared_from_this()](error_code) {});
    }

    // After a refusal the rest of what the client is sending is read and dropped (up to a
    // bound), so that its own writes do not fail before it has read the refusal.
    void drain() {
        error_code ignored;
        socketLayer().socket().shutdown(tcp::socket::shutdown_send, ignored);
        waiting_ = true;
        socketLayer().expires_after(kDrainTime);
        drainMore();
    }

    void drainMore() {
        socketLayer().async_read_some(net::buffer(scratch_),
                                      [self = shared_from_this()](error_code ec, std::size_t n) {
                                          self->drained_ += n;
                                          if (!ec && self->drained_ < kDrainBytes) self->drainMore();
                                      });
    }

    SessionContext& ctx_;
    beast::ssl_stream<beast::tcp_stream> stream_;
    net::steady_timer delay_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::span_body<const char>>> response_;
    HttpRequest request_;
    HttpAnswer answer_;
    Clock::time_point started_ = Clock::now();
    bool waiting_ = false; // not in an answer: a stop may cut it short
    bool closing_ = false; // the service is stopping
    bool refused_ = false; // the connection ends after the refusal being sent
    std::size_t drained_ = 0;
    std::array<char, 16384> scratch_{};
};

void Sessions::add(const std::shared_ptr<Session>& session) {
    bool close = false;
    {
        std::lock_guard lock(mutex_);
        open_.emplace(session.get(), session);
        close = closing_;
    }
    if (close) session->close();
}

void Sessions::remove(const Session* session) {
    std::lock_guard lock(mutex_);
    open_.erase(session);
    if (open_.empty()) none_.notify_all();
}

void Sessions::closeAll() {
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        for (const auto& [key, weak] : open_)
            if (auto s = weak.lock()) open.push_back(std::move(s));
    }
    for (const auto& s : open)
        s->close();
}

bool Sessions::waitUntilNone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return none_.wait_for(lock, timeout, [this] { return open_.empty(); });
}

void startSession(tcp::socket socket, SessionContext& context) {
    auto session = std::make_shared<Session>(std::move(socket), context);
    context.sessions.add(session);
    session->start();
}

} // namespace sorvane::service
