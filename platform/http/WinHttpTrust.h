#pragma once
// Trust of an extra certificate authority (Request::caFile) for the WinHTTP transport: the
// authorities read into a memory store, and the server's chain checked against them with
// CertGetCertificateChain and the SSL policy for the host name.
#include <windows.h>

#include <wincrypt.h>
#include <winhttp.h>

#include <memory>
#include <string>

namespace sorvane::http {

// Owners of the CryptoAPI handles of one request.
struct StoreDeleter {
    void operator()(void* s) const { CertCloseStore(static_cast<HCERTSTORE>(s), 0); }
};
struct CertDeleter {
    void operator()(const CERT_CONTEXT* c) const { CertFreeCertificateContext(c); }
};
struct ChainDeleter {
    void operator()(const CERT_CHAIN_CONTEXT* c) const { CertFreeCertificateChain(c); }
};
using Store = std::unique_ptr<void, StoreDeleter>;
using Certificate = std::unique_ptr<const CERT_CONTEXT, CertDeleter>;
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainDeleter>;

// The extra authorities of Request::caFile (PEM, one or more certificates) in a memory store;
// null when the file holds none.
Store readAuthorities(const std::string& file);

// The refusal of a server certificate signed by its own key, which no WinHTTP error names: a
// code of our own (bit 29 marks application codes), taken like ERROR_WINHTTP_SECURE_INVALID_CA.
constexpr DWORD kSelfSignedCertificate = 0x20000000 | ERROR_WINHTTP_SECURE_INVALID_CA;

// Whether the server's certificate chains to one of the extra authorities (or to a root the
// system trusts), is valid now and names the host: 0, or the WinHTTP error (or
// kSelfSignedCertificate) that says why not.
DWORD checkWithExtraAuthority(const CERT_CONTEXT* server, HCERTSTORE authorities, const std::wstring& host);

} // namespace sorvane::http
