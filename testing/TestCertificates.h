#pragma once

#include <string>

namespace tarvo::fake {

// A certificate authority made at test time and a server certificate it issued for 127.0.0.1 and
// localhost, all as PEM text. Clients trust caPem; the server presents serverCertificatePem.
struct TestCertificates {
    std::string caPem;
    std::string serverCertificatePem;
    std::string serverKeyPem;

    // Throws std::runtime_error with OpenSSL's reason when a step fails.
    static TestCertificates generate();
};

}  // namespace tarvo::fake
