#pragma once
// Throwaway certificates for the demo and the tests: a certificate authority and a server
// certificate it signs, PEM-encoded. Never committed; written where the caller says.
#include <filesystem>
#include <string>
#include <vector>

namespace sorvane {

struct CertificateSet {
    std::string caPem;        // the authority's certificate (what clients trust)
    std::string serverPem;    // the server's certificate, signed by the authority
    std::string serverKeyPem; // the server's private key (unencrypted PEM)
};

// hosts: DNS names and IP addresses for the server certificate's subjectAltName
// (e.g. {"localhost", "127.0.0.1"}). validDays counts from now.
CertificateSet makeCertificates(const std::vector<std::string>& hosts, int validDays = 30);

// A server certificate signed by its own key, as a server set up without any authority
// presents it; caPem is the certificate itself.
CertificateSet makeSelfSignedCertificate(const std::vector<std::string>& hosts, int validDays = 30);

// Writes ca.pem, server.pem and server-key.pem (mode 0600) into dir, creating it.
void writeCertificates(const CertificateSet& set, const std::filesystem::path& dir);

} // namespace sorvane
