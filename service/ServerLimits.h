#pragma once
// How long a connection may take for each step and how large a request may be. A peer that
// is slow or sends too much costs a socket and a few kilobytes, never a worker thread.
#include <chrono>
#include <cstddef>

namespace sorvane::service {

struct ServerLimits {
    // From accepting the connection to the end of the TLS handshake.
    std::chrono::milliseconds handshake{10'000};
    // From the first byte of a request to its last (request line, headers and body).
    std::chrono::milliseconds request{10'000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idle{30'000};
    // For sending one answer (a detail answer is megabytes; the reader may be slow).
    std::chrono::milliseconds write{60'000};
    // Waited before answering each request (the --delay-ms of tests), on a timer.
    std::chrono::milliseconds answerDelay{0};
    std::size_t headBytes = 64 * 1024; // request line and headers
    std::size_t headFields = 100;
    std::size_t bodyBytes = 64 * 1024; // the service takes no body; a small one is read and ignored
    int threads = 0;                   // 0: one per core, from 2 to 8
};

} // namespace sorvane::service
