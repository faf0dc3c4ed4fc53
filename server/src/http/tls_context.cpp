/*
 * Builds the one server TLS context from PEM files, with TLS 1.2 as the floor, no compression or
 * renegotiation, and a chain and key checked to match; any failed step gives nullptr.
 */
#include "http/tls_context.h"

namespace coffermaster::server {

std::shared_ptr<const TlsContext> TlsContext::load(const std::filesystem::path &certificateChain,
                                                   const std::filesystem::path &privateKey) {
  SSL_CTX *context = SSL_CTX_new(TLS_server_method());
  if (!context) return nullptr;
  // Wrapped before configuring, so an early return of nullptr still frees the context.
  std::shared_ptr<const TlsContext> tls(new TlsContext(context));
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  const bool loaded = SSL_CTX_use_certificate_chain_file(context, certificateChain.c_str()) == 1 &&
                      SSL_CTX_use_PrivateKey_file(context, privateKey.c_str(), SSL_FILETYPE_PEM) == 1 &&
                      SSL_CTX_check_private_key(context) == 1;
  return loaded ? tls : nullptr;
}

} // namespace coffermaster::server
