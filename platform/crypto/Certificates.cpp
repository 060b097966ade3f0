/*
 * Builds X.509 certificates on P-256 keys through OpenSSL and writes them as PEM files. Both
 * public makers keep one order: key, certificate fields, issuer name, extensions, signature, PEM
 * text. The signature comes after the fields and extensions because it covers them, so a later
 * change would invalidate it. A failed checked step throws, and the owning pointers then free what
 * was built so far.
 */
#include "platform/crypto/Certificates.h"

#include <arpa/inet.h>
#include <fstream>
#include <memory>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <sys/stat.h>

namespace sorvane {

namespace {

// One deleter with an overload per OpenSSL type, so that Owned picks the matching free function at
// compile time.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
    void operator()(ECDSA_SIG* p) const { ECDSA_SIG_free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

// For the OpenSSL calls that return 1 on success; any other value, negative ones included, counts
// as failure.
void check(int ok, const char* what) {
    if (ok != 1) throw std::runtime_error(std::string("certificate generation failed: ") + what);
}

Owned<EVP_PKEY> newKey() {
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!key) throw std::runtime_error("certificate generation failed: key");
    return key;
}

// inet_pton returns 1 only for a valid address of the given family. The 16 bytes of the buffer
// hold an IPv6 address, the longer of the two.
bool isIpAddress(const std::string& host) {
    unsigned char buf[16];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context tells OpenSSL which certificates to take key identifiers from: "hash" uses the
    // subject's public key, "keyid" the issuer's identifier. Both must be set by then.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
    if (!ext) throw std::runtime_error("certificate generation failed: extension " + value);
    // X509_add_ext stores a copy, so the extension made here is still ours to free. Position -1
    // appends it.
    check(X509_add_ext(cert, ext.get(), -1), "add extension");
}

// What makes a certificate a TLS server's for these hosts (names and addresses), signed by
// `issuer`.
void addServerExtensions(X509* server, X509* issuer, const std::vector<std::string>& hosts) {
    std::string san;
    for (const auto& h : hosts) {
        if (!san.empty()) san += ",";
        san += (isIpAddress(h) ? "IP:" : "DNS:") + h;
    }
    addExtension(server, issuer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server, issuer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(server, issuer, NID_ext_key_usage, "serverAuth");
    addExtension(server, issuer, NID_subject_alt_name, san);
    // With "always" this fails when the issuer has no subject key identifier, so the callers add
    // that one to the issuer first.
    addExtension(server, issuer, NID_authority_key_identifier, "keyid:always");
}

Owned<X509> newCertificate(EVP_PKEY* key, const std::string& commonName, int validDays) {
    Owned<X509> cert(X509_new());
    // The version field counts from zero: 2 stands for X.509 v3, the version that allows
    // extensions.
    check(X509_set_version(cert.get(), 2), "version");
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial), "serial");
    // Clearing the top bit keeps the serial positive and within 16 bytes in DER, which would
    // otherwise need a leading zero byte.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour in the past lets clients whose clock runs a little behind accept the
    // certificate at once.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(validDays) * 86400);
    check(X509_set_pubkey(cert.get(), key), "public key");
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Sorvane"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return cert;
}

// Signs cert with the P-256 key so that both halves (r, s) of the ECDSA signature are a
// full 32 bytes. In DER a value with leading zero bytes is written shorter (about one
// signature in 128), and Wine's certificate chain check takes such a signature as invalid:
// the Windows client under Wine then refuses the certificate as not trusted. Each signing
// draws a new random nonce, so signing again gives other values.
void sign(X509* cert, EVP_PKEY* key, const char* what) {
    // About one signature in 128 is too short, so a second round is rarely needed; the limit only
    // keeps the loop finite.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (X509_sign(cert, key, EVP_sha256()) == 0)
            throw std::runtime_error(std::string("signing the ") + what + " failed");
        const ASN1_BIT_STRING* signature = nullptr;
        // The signature still belongs to the certificate and must not be freed here. The parsed
        // copy below is ours.
        X509_get0_signature(&signature, nullptr, cert);
        // d2i_ECDSA_SIG moves this pointer past what it has read, so it works on a local variable.
        const unsigned char* der = ASN1_STRING_get0_data(signature);
        const Owned<ECDSA_SIG> parsed(d2i_ECDSA_SIG(nullptr, &der, ASN1_STRING_length(signature)));
        if (!parsed) throw std::runtime_error(std::string("signing the ") + what + " failed: signature");
        const BIGNUM* r = nullptr;
        const BIGNUM* s = nullptr;
        ECDSA_SIG_get0(parsed.get(), &r, &s);
        if (BN_num_bytes(r) == 32 && BN_num_bytes(s) == 32) return;
    }
    throw std::runtime_error(std::string("signing the ") + what + " failed: no full-length signature");
}

std::string pem(X509* cert) {
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert), "PEM");
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the BIO and vanish with it, so they are copied into the string before it
    // is freed.
    return std::string(data, static_cast<std::size_t>(n));
}

std::string pem(EVP_PKEY* key) {
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr), "PEM key");
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(n));
}

} // namespace

CertificateSet makeCertificates(const std::vector<std::string>& hosts, int validDays) {
    if (hosts.empty()) throw std::invalid_argument("a server certificate needs at least one host name");
    const auto caKey = newKey();
    auto ca = newCertificate(caKey.get(), "Sorvane Demo CA", validDays);
    // Issuer and subject are the same name, which makes the authority the root of its own chain.
    check(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())), "issuer");
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server certificate's authority key identifier is taken from this one, so it must be
    // present before addServerExtensions runs.
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    sign(ca.get(), caKey.get(), "authority");

    const auto serverKey = newKey();
    auto server = newCertificate(serverKey.get(), hosts.front(), validDays);
    check(X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get())), "issuer");
    addServerExtensions(server.get(), ca.get(), hosts);
    // Signed with the authority's key, not the server's own, so a client that trusts the authority
    // accepts the server.
    sign(server.get(), caKey.get(), "server");

    // The authority's private key is not part of the result and is freed on return, so no further
    // certificate can be signed by this authority.
    return CertificateSet{pem(ca.get()), pem(server.get()), pem(serverKey.get())};
}

CertificateSet makeSelfSignedCertificate(const std::vector<std::string>& hosts, int validDays) {
    if (hosts.empty()) throw std::invalid_argument("a server certificate needs at least one host name");
    const auto key = newKey();
    auto server = newCertificate(key.get(), hosts.front(), validDays);
    check(X509_set_issuer_name(server.get(), X509_get_subject_name(server.get())), "issuer");
    // The certificate is its own issuer here, so its identifier has to exist before
    // addServerExtensions refers to it.
    addExtension(server.get(), server.get(), NID_subject_key_identifier, "hash");
    addServerExtensions(server.get(), server.get(), hosts);
    sign(server.get(), key.get(), "server");
    const std::string certificate = pem(server.get());
    // With no authority, clients must trust the server certificate itself, so it fills both
    // places.
    return CertificateSet{certificate, certificate, pem(key.get())};
}

void writeCertificates(const CertificateSet& set, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    const auto write = [&](const char* name, const std::string& text, bool secret) {
        const auto path = dir / name;
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (!out) throw std::runtime_error("cannot write " + path.string());
            // The mode is narrowed while the file is still empty, before the private key is
            // written to it.
            if (secret) ::chmod(path.c_str(), 0600);
            out << text;
            // Flushing brings out errors that buffering would hide until the file closes, such as
            // a full disk.
            if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
        }
        if (secret) ::chmod(path.c_str(), 0600);
    };
    write("ca.pem", set.caPem, false);
    write("server.pem", set.serverPem, false);
    write("server-key.pem", set.serverKeyPem, true);
}

} // namespace sorvane
