/*
 * Turns a PEM file into an in-memory certificate store, and judges a server's certificate against
 * such a store together with the system's roots. The check builds the chain once, screens its
 * error bits, looks up a root unknown to the system among the extra authorities, and leaves the
 * host name to the SSL policy at the end. The order matters: the policy is told to overlook an
 * unknown root only after the lookup has found that very root.
 */
#include "platform/http/WinHttpTrust.h"

#include <winhttp.h>

#include <fstream>
#include <sstream>
#include <string_view>

namespace sorvane::http {

// The extra authorities of Request::caFile (PEM, one or more certificates) in a memory store.
Store readAuthorities(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string pem = ss.str();
    Store store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    if (!store) return nullptr;
    constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
    constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
    int added = 0;
    for (std::size_t at = pem.find(kBegin); at != std::string::npos; at = pem.find(kBegin, at)) {
        const std::size_t end = pem.find(kEnd, at);
        if (end == std::string::npos) break;
        const std::string block = pem.substr(at, end + kEnd.size() - at);
        // Moves past the block before decoding it, so that a block skipped by continue below is
        // not found again.
        at = end + kEnd.size();
        DWORD size = 0;
        // The first call only asks for the decoded size, the second fills the buffer; a block that
        // fails either call is skipped and the others still count.
        if (!CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                                  nullptr, &size, nullptr, nullptr))
            continue;
        std::string der(size, '\0');
        if (!CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                                  reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr))
            continue;
        if (CertAddEncodedCertificateToStore(static_cast<HCERTSTORE>(store.get()), X509_ASN_ENCODING,
                                             reinterpret_cast<const BYTE*>(der.data()), size,
                                             CERT_STORE_ADD_REPLACE_EXISTING, nullptr))
            ++added;
    }
    // One added certificate is enough; a store that stayed empty is closed here and null is
    // returned.
    return added > 0 ? std::move(store) : nullptr;
}

// Whether the server's certificate chains to one of the extra authorities (or to a root the
// system trusts), is valid now and names the host: 0, or the code that says why not.
DWORD checkWithExtraAuthority(const CERT_CONTEXT* server, HCERTSTORE authorities, const std::wstring& host) {
    // The collection lets the chain builder look for issuers both in the extra authorities and in
    // the store that came with the server's certificate.
    Store extra(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
    if (!extra) return ERROR_WINHTTP_SECURE_INVALID_CA;
    CertAddStoreToCollection(static_cast<HCERTSTORE>(extra.get()), authorities, 0, 0);
    if (server->hCertStore)
        CertAddStoreToCollection(static_cast<HCERTSTORE>(extra.get()), server->hCertStore, 0, 0);

    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    const CERT_CHAIN_CONTEXT* built = nullptr;
    // The additional store only supplies candidates: a root found there still gets the
    // untrusted-root bit, which is why that bit is handled separately below.
    if (!CertGetCertificateChain(nullptr, server, nullptr, static_cast<HCERTSTORE>(extra.get()), &para, 0,
                                 nullptr, &built))
        return ERROR_WINHTTP_SECURE_INVALID_CA;
    Chain chain(built);
    // Guards the index cElement - 1 used for the root further down.
    if (chain->cChain < 1 || chain->rgpChain[0]->cElement < 1) return ERROR_WINHTTP_SECURE_INVALID_CA;

    // A root the system does not know is accepted only when it is one of the extra authorities.
    const DWORD errors = chain->TrustStatus.dwErrorStatus;
    if (errors & CERT_TRUST_IS_NOT_TIME_VALID) return ERROR_WINHTTP_SECURE_CERT_DATE_INVALID;
    const bool untrustedRoot = (errors & CERT_TRUST_IS_UNTRUSTED_ROOT) != 0;
    // An unknown root and the two revocation bits do not refuse the chain here; any other bit,
    // alone or beside them, does.
    if ((errors & ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_REVOCATION_STATUS_UNKNOWN |
                                      CERT_TRUST_IS_OFFLINE_REVOCATION)) != 0)
        return ERROR_WINHTTP_SECURE_INVALID_CA;
    if (untrustedRoot) {
        const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
        // The last element of the simple chain is where building ended, so an untrusted-root error
        // speaks of this certificate.
        const CERT_CONTEXT* root = simple->rgpElement[simple->cElement - 1]->pCertContext;
        const CERT_CONTEXT* known =
            CertFindCertificateInStore(authorities, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, root, nullptr);
        // A chain of the server's certificate alone: it is its own root.
        if (!known) return simple->cElement == 1 ? kSelfSignedCertificate : ERROR_WINHTTP_SECURE_INVALID_CA;
        // The lookup returns a context of its own that must be freed; only its existence mattered.
        CertFreeCertificateContext(known);
    }

    // The SSL policy: a server certificate, valid now, for this host name.
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.fdwChecks = untrustedRoot ? SECURITY_FLAG_IGNORE_UNKNOWN_CA : 0;
    ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.dwFlags = untrustedRoot ? CERT_CHAIN_POLICY_ALLOW_UNKNOWN_CA_FLAG : 0;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    // A false return means that the policy could not be applied; the verdict itself is in
    // status.dwError.
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &status))
        return ERROR_WINHTTP_SECURE_INVALID_CA;
    switch (static_cast<HRESULT>(status.dwError)) {
    case 0:
        return 0;
    case CERT_E_CN_NO_MATCH:
        return ERROR_WINHTTP_SECURE_CERT_CN_INVALID;
    case CERT_E_EXPIRED:
        return ERROR_WINHTTP_SECURE_CERT_DATE_INVALID;
    default:
        return ERROR_WINHTTP_SECURE_INVALID_CA;
    }
}

} // namespace sorvane::http
