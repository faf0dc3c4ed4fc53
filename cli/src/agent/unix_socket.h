#pragma once
// The agent's user-only Unix socket: a listening socket that only the user can reach (mode 0600 in
// a private folder), a check of the peer's user id on every connection (both ways), and one
// newline-terminated JSON message in each direction.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include <sys/types.h>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

class SocketError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Owns a file descriptor.
class Socket {
public:
  Socket() = default;
  explicit Socket(int fd) : m_fd(fd) {}
  ~Socket();
  Socket(Socket &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Socket &operator=(Socket &&other) noexcept;
  int fd() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }

private:
  int m_fd = -1;
};

/// Binds and listens at `path` with mode 0600; a stale socket file is replaced.
Socket listenAt(const std::filesystem::path &path);

/// Connects to `path`; nullopt when nobody listens there (no agent).
std::optional<Socket> connectTo(const std::filesystem::path &path);

/// The user id of the process at the other end.
uid_t peerUid(const Socket &socket);

/// One message: the JSON text and a newline. Throws SocketError.
void sendMessage(const Socket &socket, const SecretJson &message);
/// Reads up to the newline (or the end); at most 16 MiB. Throws SocketError.
SecretJson receiveMessage(const Socket &socket);

void setReceiveTimeout(const Socket &socket, std::chrono::milliseconds timeout);

} // namespace coffermaster::cli
