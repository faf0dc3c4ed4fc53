#pragma once
// The server's TLS identity: the operator's certificate chain and key, loaded once and shared by
// every connection.

#include <filesystem>
#include <memory>

#include <openssl/ssl.h>

#include "http/connection_stream.h"

namespace coffermaster::server {

class TlsContext {
public:
  /// nullptr when the chain or the key cannot be read or do not belong together.
  static std::shared_ptr<const TlsContext> load(const std::filesystem::path &certificateChain,
                                                const std::filesystem::path &privateKey);

  /// A server-side session for one accepted connection.
  SslHandle newSession() const { return SslHandle(SSL_new(m_context.get())); }

private:
  struct ContextFree {
    void operator()(SSL_CTX *context) const { SSL_CTX_free(context); }
  };
  explicit TlsContext(SSL_CTX *context) : m_context(context) {}

  std::unique_ptr<SSL_CTX, ContextFree> m_context;
};

} // namespace coffermaster::server
