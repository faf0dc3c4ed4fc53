/*
 * Unix-domain stream sockets between the commands and the agent. Socket owns one descriptor and
 * closes it on destruction or move-assignment. listenAt and connectTo build the address from a
 * path, and peerUid reads the kernel's SO_PEERCRED credentials. sendMessage and receiveMessage
 * frame exactly one JSON object per newline. Failing system calls become SocketError carrying the
 * errno text.
 */
#include "agent/unix_socket.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace coffermaster::cli {

namespace {

// The limit is checked before each read, so the text can pass it by up to one buffer less one
// byte.
constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;

sockaddr_un addressOf(const std::filesystem::path &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // sun_path must also hold the terminating zero, so the path must be strictly shorter than the
  // field.
  if (text.size() >= sizeof(address.sun_path)) throw SocketError("The socket path is too long: " + text);
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// Reads errno, so it has to run straight after the failing call, before anything else can change
// it.
[[noreturn]] void failWith(const std::string &what) { throw SocketError(what + ": " + std::strerror(errno)); }

} // namespace

Socket::~Socket() {
  if (m_fd >= 0) ::close(m_fd);
}

Socket &Socket::operator=(Socket &&other) noexcept {
  if (this != &other) {
    // The self-check matters: without it, self-assignment would close the descriptor it is about
    // to keep.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

Socket listenAt(const std::filesystem::path &path) {
  const sockaddr_un address = addressOf(path);
  Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) failWith("Cannot create a socket");
  ::unlink(path.c_str());
  // The mask keeps the socket private from the moment it exists; the mode is set again explicitly.
  const mode_t previous = ::umask(0177);
  // With mask 0177 the socket file is created as 0777 & ~0177 = 0600, so it is never reachable by
  // others, even briefly.
  const int bound = ::bind(socket.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof(address));
  ::umask(previous);
  if (bound != 0) failWith("Cannot bind " + path.string());
  if (::chmod(path.c_str(), 0600) != 0 || ::listen(socket.fd(), 16) != 0) failWith("Cannot listen at " + path.string());
  return socket;
}

std::optional<Socket> connectTo(const std::filesystem::path &path) {
  const sockaddr_un address = addressOf(path);
  Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) failWith("Cannot create a socket");
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
    // A missing file and a file with no listener behind it both count as no agent.
    if (errno == ENOENT || errno == ECONNREFUSED) return std::nullopt;
    failWith("Cannot reach the agent at " + path.string());
  }
  return socket;
}

uid_t peerUid(const Socket &socket) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  // SO_PEERCRED gives the credentials the peer had when it connected or listened.
  if (::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) failWith("Cannot identify the peer");
  return credentials.uid;
}

void sendMessage(const Socket &socket, const SecretJson &message) {
  SecretString text = message.dump();
  // A compact dump escapes control characters inside strings, so this newline is the only one in
  // the text.
  text.push_back('\n');
  for (std::size_t sent = 0; sent < text.size();) {
    // MSG_NOSIGNAL makes a vanished peer an EPIPE error instead of a SIGPIPE that would end the
    // process.
    const ssize_t written = ::send(socket.fd(), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (written < 0) {
      if (errno == EINTR) continue;
      failWith("Cannot send to the agent");
    }
    sent += static_cast<std::size_t>(written);
  }
}

SecretJson receiveMessage(const Socket &socket) {
  SecretString text;
  char buffer[4096];
  while (text.size() < kMaxMessageBytes) {
    const ssize_t received = ::recv(socket.fd(), buffer, sizeof(buffer), 0);
    if (received < 0) {
      if (errno == EINTR) continue;
      failWith("Cannot receive from the agent");
    }
    if (received == 0) break;
    text.append(buffer, static_cast<std::size_t>(received));
    // Stops at a chunk ending in the newline; the peer sends exactly one message per connection.
    if (text.back() == '\n') break;
  }
  // Wipes the stack buffer, which held part of the message.
  sodium_memzero(buffer, sizeof(buffer));
  // Non-throwing parse. Empty or truncated text is discarded and reported as SocketError.
  SecretJson message = SecretJson::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) throw SocketError("The message over the socket is not valid.");
  return message;
}

void setReceiveTimeout(const Socket &socket, std::chrono::milliseconds timeout) {
  timeval value{};
  // Splits milliseconds into seconds and microseconds: 5000 gives 5 s and 0 µs, 1500 gives 1 s and
  // 500000 µs.
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value));
}

} // namespace coffermaster::cli
