#pragma once
// The service's TLS settings: its certificate chain and key, TLS 1.2 or later only.
#include <boost/asio/ssl/context.hpp>

#include <filesystem>

namespace sorvane::service {

// Throws std::runtime_error (in Portuguese, naming the files) when the certificate or the key
// cannot be read or do not belong together.
boost::asio::ssl::context makeTlsContext(const std::filesystem::path& certFile,
                                         const std::filesystem::path& keyFile);

} // namespace sorvane::service
