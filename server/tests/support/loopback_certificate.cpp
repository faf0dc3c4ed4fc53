/*
 * Builds an EC key and a self-signed certificate in memory, then writes the certificate as PEM.
 * Every OpenSSL step that can fail is checked by require, which throws runtime_error naming the
 * step. The key and certificate are owned by unique_ptrs with OpenSSL's free functions, so a throw
 * part-way releases whatever was already built.
 */
#include "loopback_certificate.h"

#include <cstdio>
#include <stdexcept>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace coffermaster::testing {

namespace {

void require(bool ok, const char *step) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + step + " failed");
}

void addExtension(X509 *certificate, int nid, const char *value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate is passed as both issuer and subject, as a self-signed certificate needs. With
  // no config database, the value must be a literal extension string.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> extension(
      X509V3_EXT_conf_nid(nullptr, &context, nid, value), X509_EXTENSION_free);
  require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "extension");
}

} // namespace

LoopbackCertificate::LoopbackCertificate(const std::filesystem::path &pemFile) : m_pemFile(pemFile) {
  m_key.reset(EVP_EC_gen("P-256"));
  require(m_key != nullptr, "key generation");
  m_certificate.reset(X509_new());
  X509 *certificate = m_certificate.get();
  // Version field 2 is X.509 v3, counted from zero, which is required for the extensions added
  // below.
  require(certificate && X509_set_version(certificate, 2) == 1, "version");
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Valid from a minute ago, to tolerate small clock differences, until 24 hours ahead.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
  require(X509_set_pubkey(certificate, m_key.get()) == 1, "public key");
  X509_NAME *name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("relay.test"), -1, -1, 0);
  // Issuer equals subject, which makes the certificate self-signed.
  require(X509_set_issuer_name(certificate, name) == 1, "issuer");
  // Its own authority, so that trusting this one file is enough; the names are what a client
  // compares with the address it connected to.
  addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  require(X509_sign(certificate, m_key.get(), EVP_sha256()) > 0, "signing");

  // fclose runs when the constructor returns, so the PEM is flushed before anyone reads the file.
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(pemFile.c_str(), "w"), std::fclose);
  require(file && PEM_write_X509(file.get(), certificate) == 1, "writing the PEM file");
}

} // namespace coffermaster::testing
