#pragma once
// The request the calling thread is serving, for the layers above the connection: the routes
// announce a body (which then gets its own receive deadline) and say when they have read it.
// A request whose body was refused unread ends its connection after the answer, since the rest
// of that body would otherwise be taken for the next request.

#include <cstddef>

#include "app/server_config.h"
#include "http/connection_stream.h"

namespace coffermaster::server {

class ServedRequest {
public:
  /// Current on this thread until destroyed.
  ServedRequest(ConnectionStream &stream, const ConnectionLimits &limits);
  ~ServedRequest();
  ServedRequest(const ServedRequest &) = delete;
  ServedRequest &operator=(const ServedRequest &) = delete;

  /// nullptr on a thread that serves no request.
  static ServedRequest *current();

  /// The headers are in and a body of `announcedBytes` (0 when unknown) follows.
  void expectBody(std::size_t announcedBytes);
  void bodyRead() { m_bodyUnread = false; }
  bool bodyUnread() const { return m_bodyUnread; }

private:
  ConnectionStream &m_stream;
  const ConnectionLimits &m_limits;
  bool m_bodyUnread = false;
  ServedRequest *m_outer;
};

} // namespace coffermaster::server
