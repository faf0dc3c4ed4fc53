#pragma once
// A throw-away TLS identity for loopback servers in tests: an EC P-256 key and a self-signed
// certificate for 127.0.0.1 and localhost, valid for a day. The certificate is also written as a
// PEM file, which a client is given as the one authority it trusts.
//
//   LoopbackCertificate identity(dir.path() / "relay-ca.pem");
//   SSL_CTX_use_certificate(context, identity.certificate());

#include <filesystem>
#include <memory>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace coffermaster::testing {

class LoopbackCertificate {
public:
  explicit LoopbackCertificate(const std::filesystem::path &pemFile);

  X509 *certificate() const { return m_certificate.get(); }
  EVP_PKEY *key() const { return m_key.get(); }
  const std::filesystem::path &pemFile() const { return m_pemFile; }

private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key{nullptr, EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> m_certificate{nullptr, X509_free};
  std::filesystem::path m_pemFile;
};

} // namespace coffermaster::testing
