#include "http/guarded_server.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "http/connection_stream.h"
#include "http/served_request.h"

namespace coffermaster::server {

namespace {

using namespace std::chrono;

std::string peerAddress(socket_t sock) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  char host[NI_MAXHOST] = {};
  if (getpeername(sock, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
      getnameinfo(reinterpret_cast<sockaddr *>(&address), length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) {
    return {};
  }
  return host;
}

/// After answering a request whose body was left unread, the client may still be sending it:
/// closing at once would reset the connection, and a reset can destroy the answer before the
/// client has read it. So the server stops writing, reads and drops a bounded amount for a
/// short while, and only then closes.
void drainBeforeClose(socket_t sock) {
  ::shutdown(sock, SHUT_WR);
  constexpr std::size_t kMostToDrop = 256 * 1024;
  const auto until = steady_clock::now() + seconds(1);
  char buffer[16384];
  for (std::size_t dropped = 0; dropped < kMostToDrop;) {
    const auto left = duration_cast<milliseconds>(until - steady_clock::now());
    pollfd target{sock, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&target, 1, static_cast<int>(left.count())) <= 0) return;
    const ssize_t received = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
    if (received <= 0) return;
    dropped += static_cast<std::size_t>(received);
  }
}

} // namespace

bool ConnectionCounter::admit(const std::string &address) {
  std::lock_guard lock(m_mutex);
  std::size_t &open = m_open[address];
  if (open >= m_perAddress) return false;
  ++open;
  return true;
}

void ConnectionCounter::release(const std::string &address) {
  std::lock_guard lock(m_mutex);
  const auto found = m_open.find(address);
  if (found != m_open.end() && --found->second == 0) m_open.erase(found);
}

GuardedServer::GuardedServer(ConnectionLimits limits, std::shared_ptr<const TlsContext> tls, bool tlsFailed)
    : m_limits(limits), m_tls(std::move(tls)), m_tlsFailed(tlsFailed),
      m_connections(static_cast<std::size_t>(limits.perAddress)) {}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const std::string address = peerAddress(sock);
  // Over its share a client gets its connection closed unanswered: reading its request first
  // would already hold a thread for it.
  const bool admitted = !address.empty() && m_connections.admit(address);
  if (admitted) {
    if (serveConnection(sock) == Ending::BodyUnread) drainBeforeClose(sock);
    m_connections.release(address);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return admitted;
}

GuardedServer::Ending GuardedServer::serveConnection(socket_t sock) {
  ConnectionStream stream(sock, m_tls ? m_tls->newSession() : nullptr, seconds(read_timeout_sec_),
                          seconds(write_timeout_sec_));
  const seconds headerTime(m_limits.headerSeconds);
  // The first request's time counts from the connection's start, handshake included.
  stream.setReceiveDeadline(steady_clock::now() + headerTime);
  if (!stream.handshake()) return Ending::Done;
  const auto running = [this] { return svr_sock_ != INVALID_SOCKET; };
  for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
    const bool first = left == keep_alive_max_count_;
    if (!stream.awaitInput(first ? headerTime : seconds(keep_alive_timeout_sec_), running)) return Ending::Done;
    if (!first) stream.setReceiveDeadline(steady_clock::now() + headerTime);
    ServedRequest request(stream, m_limits);
    bool clientCloses = false;
    const bool answered = process_request(stream, left == 1, clientCloses, nullptr);
    if (request.bodyUnread() && !stream.deadlinePassed()) return Ending::BodyUnread;
    if (!answered || clientCloses || stream.deadlinePassed()) return Ending::Done;
  }
  return Ending::Done;
}

} // namespace coffermaster::server
