#pragma once
// The HTTP library's server, with every accepted connection under watch: a client address may
// hold only a few connections at once (the rest are closed at once), a request's headers and
// body must arrive within deadlines, and TLS is spoken here rather than in the library, so that
// the handshake has a deadline too. Requests themselves are parsed and routed by the library.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <httplib.h>

#include "app/server_config.h"
#include "http/tls_context.h"

namespace coffermaster::server {

/// Open connections per client address.
class ConnectionCounter {
public:
  explicit ConnectionCounter(std::size_t perAddress) : m_perAddress(perAddress) {}
  /// Counts the connection; false (nothing counted) when the address has its share open.
  bool admit(const std::string &address);
  void release(const std::string &address);

private:
  std::size_t m_perAddress;
  std::mutex m_mutex;
  std::unordered_map<std::string, std::size_t> m_open;
};

class GuardedServer final : public httplib::Server {
public:
  /// `tls` null: plain HTTP. `tlsFailed`: TLS was asked for but could not be loaded.
  GuardedServer(ConnectionLimits limits, std::shared_ptr<const TlsContext> tls, bool tlsFailed);

  bool is_valid() const override { return !m_tlsFailed; }

private:
  enum class Ending { Done, BodyUnread };

  bool process_and_close_socket(socket_t sock) override;
  Ending serveConnection(socket_t sock);

  ConnectionLimits m_limits;
  std::shared_ptr<const TlsContext> m_tls;
  bool m_tlsFailed;
  ConnectionCounter m_connections;
};

} // namespace coffermaster::server
