/*
 * Builds the server-side TLS context by loading the certificate chain, then its PEM key, and turns
 * a failure of either into one exception.
 */
#include "service/TlsContext.h"

#include <openssl/ssl.h>

#include <stdexcept>

namespace sorvane::service {

namespace ssl = boost::asio::ssl;

ssl::context makeTlsContext(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
    ssl::context ctx(ssl::context::tls_server);
    ctx.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                    ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    boost::system::error_code ec;
    ctx.use_certificate_chain_file(certFile.string(), ec);
    // Skipped after a certificate error, so the first failure stays in ec.
    if (!ec) ctx.use_private_key_file(keyFile.string(), ssl::context::pem, ec);
    // The key is compared with the certificate only when both files loaded.
    if (ec || SSL_CTX_check_private_key(ctx.native_handle()) != 1)
        throw std::runtime_error("certificado ou chave do servidor inválidos: " + certFile.string() + ", " +
                                 keyFile.string());
    return ctx;
}

} // namespace sorvane::service
