/*
 * A raw TCP client for HTTP tests that binds to a chosen loopback source address before connecting
 * to 127.0.0.1. readAnswer assembles one response from the head and Content-Length and keeps any
 * surplus bytes in m_pending for the next call. closedByServer tells a server-side close apart
 * from mere silence. httpRequest builds request text with Connection: close.
 */
#include "raw_connection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace coffermaster::testing {

namespace {

using namespace std::chrono;

// inet_pton accepts only dotted IPv4 text; anything else throws.
sockaddr_in loopback(const std::string &address, int port) {
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_port = htons(static_cast<std::uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1) throw std::runtime_error("bad address " + address);
  return socketAddress;
}

} // namespace

RawConnection::RawConnection(const std::string &sourceAddress, int port) {
  m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the kernel choose the source port; only the source address is fixed.
  const sockaddr_in source = loopback(sourceAddress, 0);
  const sockaddr_in target = loopback("127.0.0.1", port);
  if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<const sockaddr *>(&source), sizeof source) != 0 ||
      ::connect(m_socket, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
    if (m_socket >= 0) ::close(m_socket);
    throw std::runtime_error("cannot connect from " + sourceAddress);
  }
}

RawConnection::~RawConnection() { ::close(m_socket); }

bool RawConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // A send interrupted by a signal is retried rather than treated as a broken connection.
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string RawConnection::receive(milliseconds patience, bool &timedOut) {
  timedOut = false;
  pollfd target{m_socket, POLLIN, 0};
  // poll returns 0 only on timeout. Because receive returns "" both on timeout and on a close,
  // timedOut tells the two apart.
  if (::poll(&target, 1, static_cast<int>(patience.count())) == 0) {
    timedOut = true;
    return {};
  }
  char buffer[16384];
  const ssize_t received = ::recv(m_socket, buffer, sizeof buffer, 0);
  // recv returns 0 when the server closed, which yields an empty string.
  return received > 0 ? std::string(buffer, static_cast<std::size_t>(received)) : std::string();
}

RawAnswer RawConnection::readAnswer(milliseconds patience) {
  const auto deadline = steady_clock::now() + patience;
  RawAnswer answer;
  std::size_t headEnd = std::string::npos;
  std::size_t bodyLength = 0;
  for (;;) {
    if (headEnd == std::string::npos && (headEnd = m_pending.find("\r\n\r\n")) != std::string::npos) {
      answer.head = m_pending.substr(0, headEnd);
      // In "HTTP/1.1 200 OK" the three status digits start at index 9.
      answer.status = std::stoi(answer.head.substr(9, 3));
      const auto length = answer.head.find("Content-Length: ");
      // The header name is matched exactly as written, and 16 is the length of "Content-Length: ".
      // A head without this header means an empty body.
      bodyLength = length == std::string::npos ? 0 : std::stoul(answer.head.substr(length + 16));
      headEnd += 4;
    }
    // For example, a head ending at index 100 moves headEnd to 104; with a length of 5, at least
    // 109 pending bytes are needed.
    if (headEnd != std::string::npos && m_pending.size() >= headEnd + bodyLength) {
      answer.body = m_pending.substr(headEnd, bodyLength);
      m_pending.erase(0, headEnd + bodyLength);
      return answer;
    }
    bool timedOut = false;
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
    const std::string more = left.count() > 0 ? receive(left, timedOut) : std::string();
    // A deadline or close before the answer is complete gives a default RawAnswer with status 0,
    // leaving the partial bytes in m_pending.
    if (more.empty()) return RawAnswer{};
    m_pending += more;
  }
}

RawAnswer RawConnection::exchange(std::string_view request, milliseconds patience) {
  if (!send(request)) return RawAnswer{};
  return readAnswer(patience);
}

bool RawConnection::closedByServer(milliseconds patience) {
  const auto deadline = steady_clock::now() + patience;
  for (;;) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
    // Returns false once the patience is spent without a close.
    if (left.count() <= 0) return false;
    bool timedOut = false;
    const std::string more = receive(left, timedOut);
    if (timedOut) return false;
    // Data that arrives is discarded and the wait goes on; only an empty read that did not time
    // out reports a close.
    if (more.empty()) return true;
  }
}

std::string httpRequest(std::string_view method, std::string_view path, std::string_view body,
                        std::string_view extraHeaders) {
  // extraHeaders is inserted verbatim, so each header in it must end with its own CRLF.
  std::string request = std::string(method) + ' ' + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                        "Connection: close\r\n" + std::string(extraHeaders);
  if (!body.empty()) {
    request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  }
  // The blank line ends the head, and Content-Length was set only when a body follows.
  return request + "\r\n" + std::string(body);
}

} // namespace coffermaster::testing
