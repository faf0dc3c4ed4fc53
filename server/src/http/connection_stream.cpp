/*
 * Wraps one accepted socket, plain or TLS, as the HTTP library's stream: the socket is made
 * non-blocking, and all waiting happens in poll. Reads share one receive deadline set by the
 * owner, and waitFor cuts each poll short at that deadline. read refuses outright once the
 * deadline has passed. Plain reads are served from a read-ahead buffer that is refilled only when
 * empty, while TLS reads rely on OpenSSL's own record buffer, and hasBufferedInput checks both so
 * that no poll waits while bytes are already in hand. Writes and is_writable use the write timeout
 * alone, not the deadline.
 */
#include "http/connection_stream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace coffermaster::server {

namespace {

using namespace std::chrono;

// One recv asks for up to this many bytes, so reading a header byte by byte costs at most one
// system call per 16 KiB.
constexpr std::size_t kReadAhead = 16 * 1024;

// Numeric host and port only, with no DNS lookups; on failure, ip and port keep whatever the
// caller passed in.
void numericAddress(const sockaddr_storage &address, socklen_t length, std::string &ip, int &port) {
  char host[NI_MAXHOST] = {};
  char service[NI_MAXSERV] = {};
  if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return;
  }
  ip = host;
  // NI_NUMERICSERV yields digits only, so atoi is enough here.
  port = std::atoi(service);
}

} // namespace

ConnectionStream::ConnectionStream(int socket, SslHandle tls, milliseconds idleTimeout, milliseconds writeTimeout)
    : m_socket(socket), m_tls(std::move(tls)), m_idleTimeout(idleTimeout), m_writeTimeout(writeTimeout) {
  // Non-blocking, so that no read or write can outlast the poll that decided it was ready.
  fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) | O_NONBLOCK);
  // Partial writes let SSL_write_ex report a part written, as send does. A moving buffer lets a
  // retry after WANT_WRITE pass its pointer anew.
  if (m_tls) {
    SSL_set_fd(m_tls.get(), m_socket);
    SSL_set_mode(m_tls.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  }
}

ConnectionStream::~ConnectionStream() {
  // A courtesy close_notify; a client that is gone or slow does not get waited for.
  if (m_tls && SSL_is_init_finished(m_tls.get())) SSL_shutdown(m_tls.get());
}

// True once the events are ready; false on a plain timeout, a passed deadline or a poll error
// other than EINTR. Example: a 5000 ms timeout with 1200 ms left polls 1200 ms; on silence wait
// differs from timeout, so the loop runs again, finds nothing remaining and returns false.
bool ConnectionStream::waitFor(short events, milliseconds timeout, bool bounded) const {
  for (;;) {
    auto wait = timeout;
    if (bounded) {
      const auto remaining = duration_cast<milliseconds>(m_deadline - steady_clock::now());
      if (remaining.count() <= 0) return false;
      wait = std::min(wait, remaining);
    }
    pollfd target{m_socket, events, 0};
    const int ready = ::poll(&target, 1, static_cast<int>(wait.count()));
    if (ready > 0) return true;
    if (ready == 0) {
      // The deadline, not the idle timeout, may have ended this wait: check it again.
      if (!bounded || wait == timeout) return false;
      continue;
    }
    // EINTR retries, and a bounded wait recomputes what remains of the deadline.
    if (errno != EINTR) return false;
  }
}

// SSL_accept is repeated on the non-blocking socket. WANT_READ waits up to the idle timeout and
// WANT_WRITE up to the write timeout, both cut at the deadline; any other outcome fails the
// handshake.
bool ConnectionStream::handshake() {
  if (!m_tls) return true;
  for (;;) {
    const int result = SSL_accept(m_tls.get());
    if (result == 1) return true;
    const int error = SSL_get_error(m_tls.get(), result);
    if (error == SSL_ERROR_WANT_READ && waitFor(POLLIN, m_idleTimeout, true)) continue;
    if (error == SSL_ERROR_WANT_WRITE && waitFor(POLLOUT, m_writeTimeout, true)) continue;
    return false;
  }
}

bool ConnectionStream::hasBufferedInput() const {
  // Decrypted bytes that SSL_pending reports have already left the socket, so poll would not see
  // them.
  return m_bufferStart < m_buffer.size() || (m_tls && SSL_pending(m_tls.get()) > 0);
}

bool ConnectionStream::awaitInput(milliseconds limit, const std::function<bool()> &keepWaiting) {
  // In slices, so that a server that stops does not wait for idle connections.
  constexpr milliseconds slice(100);
  // waited grows by a whole slice per round, whatever poll actually took. A 5000 ms limit gives at
  // most 50 rounds, and keepWaiting is asked before each one.
  for (auto waited = milliseconds(0); waited < limit && keepWaiting(); waited += slice) {
    if (hasBufferedInput()) return true;
    pollfd target{m_socket, POLLIN, 0};
    if (::poll(&target, 1, static_cast<int>(slice.count())) > 0) return true;
  }
  return hasBufferedInput();
}

bool ConnectionStream::is_readable() const { return hasBufferedInput() || waitFor(POLLIN, m_idleTimeout, true); }

// Unlike is_readable, this is not bounded by the receive deadline, so an answer can still be
// written after that deadline.
bool ConnectionStream::is_writable() const { return waitFor(POLLOUT, m_writeTimeout, false); }

ssize_t ConnectionStream::readPlain(char *ptr, size_t size) {
  // Refills only once every buffered byte has been handed out. Example: recv brings 300 bytes, and
  // the next 300 one-byte reads come from the buffer without a system call.
  if (m_bufferStart == m_buffer.size()) {
    m_buffer.resize(kReadAhead);
    m_bufferStart = 0;
    for (;;) {
      const ssize_t received = ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
      if (received > 0) {
        m_buffer.resize(static_cast<std::size_t>(received));
        break;
      }
      const bool retry = received < 0 && (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) &&
                                                             waitFor(POLLIN, m_idleTimeout, true)));
      if (!retry) {
        // An empty buffer keeps start (0) equal to size (0), so the next read tries recv again.
        // recv returning 0 means the peer closed, and read returns 0.
        m_buffer.clear();
        return received == 0 ? 0 : -1;
      }
    }
  }
  // At most what is buffered, even when size asks for more; the library calls again for the rest.
  const std::size_t count = std::min(size, m_buffer.size() - m_bufferStart);
  std::copy_n(m_buffer.data() + m_bufferStart, count, ptr);
  m_bufferStart += count;
  return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::readTls(char *ptr, size_t size) {
  for (;;) {
    std::size_t received = 0;
    const int result = SSL_read_ex(m_tls.get(), ptr, size, &received);
    if (result == 1) return static_cast<ssize_t>(received);
    const int error = SSL_get_error(m_tls.get(), result);
    // A close_notify from the client is reported as end of input (0), like an orderly plain close.
    if (error == SSL_ERROR_ZERO_RETURN) return 0;
    if (error == SSL_ERROR_WANT_READ && waitFor(POLLIN, m_idleTimeout, true)) continue;
    if (error == SSL_ERROR_WANT_WRITE && waitFor(POLLOUT, m_writeTimeout, true)) continue;
    return -1;
  }
}

ssize_t ConnectionStream::read(char *ptr, size_t size) {
  // Checked once per call. A read that is already waiting is stopped by waitFor's own deadline
  // check.
  if (deadlinePassed()) return -1;
  return m_tls ? readTls(ptr, size) : readPlain(ptr, size);
}

ssize_t ConnectionStream::write(const char *ptr, size_t size) {
  for (;;) {
    if (m_tls) {
      std::size_t written = 0;
      const int result = SSL_write_ex(m_tls.get(), ptr, size, &written);
      // May report fewer bytes than size because of the partial-write mode; the library writes the
      // rest in further calls.
      if (result == 1) return static_cast<ssize_t>(written);
      const int error = SSL_get_error(m_tls.get(), result);
      if (error == SSL_ERROR_WANT_WRITE && is_writable()) continue;
      if (error == SSL_ERROR_WANT_READ && waitFor(POLLIN, m_writeTimeout, false)) continue;
      return -1;
    }
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE.
    const ssize_t sent = ::send(m_socket, ptr, size, MSG_NOSIGNAL);
    if (sent >= 0) return sent;
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && is_writable()) continue;
    return -1;
  }
}

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
    numericAddress(address, length, ip, port);
  }
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
    numericAddress(address, length, ip, port);
  }
}

} // namespace coffermaster::server
