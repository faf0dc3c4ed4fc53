#pragma once
// One accepted connection as the HTTP library reads and writes it, plain or TLS, with a receive
// deadline: once it has passed, reads fail, whatever trickle the client still sends. The
// library's own per-read timeout only bounds silence, so a client sending one byte every few
// seconds could otherwise hold a request thread for ever.

#include <chrono>
#include <memory>
#include <string>

#include <httplib.h>
#include <openssl/ssl.h>

namespace coffermaster::server {

using SteadyTime = std::chrono::steady_clock::time_point;

struct SslFree {
  void operator()(SSL *ssl) const { SSL_free(ssl); }
};
using SslHandle = std::unique_ptr<SSL, SslFree>;

class ConnectionStream final : public httplib::Stream {
public:
  /// `socket` stays owned by the caller; `tls` is set for a connection that speaks TLS.
  ConnectionStream(int socket, SslHandle tls, std::chrono::milliseconds idleTimeout,
                   std::chrono::milliseconds writeTimeout);
  ~ConnectionStream() override;
  ConnectionStream(const ConnectionStream &) = delete;
  ConnectionStream &operator=(const ConnectionStream &) = delete;

  void setReceiveDeadline(SteadyTime deadline) { m_deadline = deadline; }
  bool deadlinePassed() const { return std::chrono::steady_clock::now() >= m_deadline; }

  /// The TLS handshake, within the receive deadline; true at once for a plain connection.
  bool handshake();
  /// Waits up to `limit` (and no longer than `keepWaiting` says) until the next request's first
  /// bytes are there.
  bool awaitInput(std::chrono::milliseconds limit, const std::function<bool()> &keepWaiting);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char *ptr, size_t size) override;
  ssize_t write(const char *ptr, size_t size) override;
  void get_remote_ip_and_port(std::string &ip, int &port) const override;
  void get_local_ip_and_port(std::string &ip, int &port) const override;
  socket_t socket() const override { return m_socket; }

private:
  bool hasBufferedInput() const;
  /// Polls for `events` until the earlier of the deadline and `timeout` from now.
  bool waitFor(short events, std::chrono::milliseconds timeout, bool bounded) const;
  ssize_t readTls(char *ptr, size_t size);
  ssize_t readPlain(char *ptr, size_t size);

  int m_socket;
  SslHandle m_tls;
  std::chrono::milliseconds m_idleTimeout;
  std::chrono::milliseconds m_writeTimeout;
  SteadyTime m_deadline = SteadyTime::max();
  // Plain connections read ahead, so that the library's byte-by-byte header reading does not
  // cost a system call per byte.
  std::string m_buffer;
  std::size_t m_bufferStart = 0;
};

} // namespace coffermaster::server
