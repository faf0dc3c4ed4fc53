#include "line_channel.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace coffermaster::testing {

LineChannel::LineChannel(int socket) : m_socket(socket) {
  // A client that stops talking must not keep the test server (and the test) waiting for ever.
  timeval limit{5, 0};
  setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

LineChannel::~LineChannel() {
  if (m_ssl) SSL_shutdown(m_ssl.get());
  m_ssl.reset();
  ::close(m_socket);
}

bool LineChannel::startTls(SSL_CTX *context) {
  // Whatever the client sent in the clear before the handshake must not count as sent over TLS.
  m_buffer.clear();
  m_ssl.reset(SSL_new(context));
  if (!m_ssl || SSL_set_fd(m_ssl.get(), m_socket) != 1 || SSL_accept(m_ssl.get()) != 1) {
    m_ssl.reset();
    return false;
  }
  return true;
}

long LineChannel::receive(char *buffer, std::size_t size) {
  if (m_ssl) return SSL_read(m_ssl.get(), buffer, static_cast<int>(size));
  return ::recv(m_socket, buffer, size, 0);
}

std::optional<std::string> LineChannel::readLine() {
  for (;;) {
    if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
      std::string line = m_buffer.substr(0, end);
      m_buffer.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    char chunk[4096];
    const long count = receive(chunk, sizeof chunk);
    if (count <= 0) return std::nullopt;
    m_buffer.append(chunk, static_cast<std::size_t>(count));
  }
}

bool LineChannel::write(std::string_view text) {
  while (!text.empty()) {
    const long count = m_ssl ? SSL_write(m_ssl.get(), text.data(), static_cast<int>(text.size()))
                             : ::send(m_socket, text.data(), text.size(), MSG_NOSIGNAL);
    if (count <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

} // namespace coffermaster::testing
