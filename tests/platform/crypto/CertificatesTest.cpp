// The certificate set velmora-service makes for itself (Linux only).
#include "platform/crypto/Certificates.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

using namespace sorvane;

namespace {

// Gives the first certificate in the PEM text, or null when none can be read. The caller owns the
// result and frees it with X509_free.
X509* readCert(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return cert;
}

TEST(Certificates, ServerCertificateVerifiesAgainstItsAuthorityForItsHosts) {
    const auto set = makeCertificates({"localhost", "127.0.0.1"});
    X509* ca = readCert(set.caPem);
    X509* server = readCert(set.serverPem);
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(server, nullptr);
    X509_STORE* store = X509_STORE_new();
    // The store takes its own reference, so ca still has to be freed below.
    X509_STORE_add_cert(store, ca);
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, store, server, nullptr);
    // The store holds only ca, so the chain has to end there. No host is set in the context, so
    // names need the separate checks that follow.
    EXPECT_EQ(X509_verify_cert(ctx), 1);
    EXPECT_EQ(X509_check_host(server, "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(server, "127.0.0.1", 0), 1);
    EXPECT_NE(X509_check_host(server, "example.com", 0, 0, nullptr), 1);
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    X509_free(server);
    X509_free(ca);
    EXPECT_NE(set.serverKeyPem.find("PRIVATE KEY"), std::string::npos);
}

// Both halves of a P-256 signature at their full 32 bytes: Wine's chain check refuses a
// certificate whose signature has a shorter one (one in about 128 signatures has).
TEST(Certificates, SignaturesHaveFullLengthValuesSoWineAcceptsThem) {
    int shortValues = 0;
    // 300 sets give 600 signatures. At one in 128, about 4.7 would have a short value, so passing
    // by luck is under 1% likely.
    for (int i = 0; i < 300; ++i) {
        const auto set = makeCertificates({"localhost"});
        for (const std::string* pem : {&set.caPem, &set.serverPem}) {
            X509* cert = readCert(*pem);
            ASSERT_NE(cert, nullptr);
            const ASN1_BIT_STRING* signature = nullptr;
            X509_get0_signature(&signature, nullptr, cert);
            const unsigned char* der = ASN1_STRING_get0_data(signature);
            // Parsing moves der forward, which leaves the certificate's own data untouched.
            ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &der, ASN1_STRING_length(signature));
            ASSERT_NE(parsed, nullptr);
            const BIGNUM* r = nullptr;
            const BIGNUM* s = nullptr;
            // r and s still belong to parsed and must not be used after it is freed.
            ECDSA_SIG_get0(parsed, &r, &s);
            // BN_num_bytes leaves out leading zero bytes, so a value below 2^248 counts as 31 or
            // fewer.
            if (BN_num_bytes(r) != 32 || BN_num_bytes(s) != 32) ++shortValues;
            ECDSA_SIG_free(parsed);
            X509_free(cert);
        }
    }
    EXPECT_EQ(shortValues, 0);
}

} // namespace
