/*
 * Holds the server's 32-byte key, loads it from a file or creates a new one, and derives keyed
 * generichash values from it for any purpose. The key is zeroed when an object is moved from and
 * when it is destroyed. A new file is written with mode 0600; an existing one must be exactly 32
 * bytes with no group or other permissions.
 */
#include "auth/server_secret.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sodium.h>

namespace coffermaster::server {

namespace {

/// Reads exactly `size` bytes; false on a short file or an error.
bool readExactly(int fd, unsigned char *buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = read(fd, buffer + done, size - done);
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  unsigned char extra = 0;
  // After the key, one more read must report end of file, so a file longer than the key is refused
  // as well as a short one.
  return read(fd, &extra, 1) == 0;
}

bool writeExactly(int fd, const unsigned char *buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = write(fd, buffer + done, size - done);
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  // fsync makes the new secret durable before the caller returns it.
  return fsync(fd) == 0;
}

} // namespace

ServerSecret::ServerSecret(ServerSecret &&other) noexcept : m_key(other.m_key) {
  // The source's key is zeroed after copying, so the moved-from object holds no key.
  sodium_memzero(other.m_key.data(), other.m_key.size());
}

ServerSecret::~ServerSecret() { sodium_memzero(m_key.data(), m_key.size()); }

ServerSecret ServerSecret::fromBytes(std::string_view bytes) {
  ServerSecret secret;
  // Input of any length is hashed, without a key, down to the key's size.
  crypto_generichash(secret.m_key.data(), secret.m_key.size(), reinterpret_cast<const unsigned char *>(bytes.data()),
                     bytes.size(), nullptr, 0);
  return secret;
}

std::optional<ServerSecret> ServerSecret::loadOrCreate(const std::filesystem::path &file, std::string &why) {
  ServerSecret secret;
  // O_EXCL: of two servers started at once on a fresh folder, exactly one writes the secret.
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // The file is new, so a random key is written into it.
  if (fd >= 0) {
    randombytes_buf(secret.m_key.data(), secret.m_key.size());
    const bool written = writeExactly(fd, secret.m_key.data(), secret.m_key.size());
    close(fd);
    if (!written) {
      // The partial file is removed so that a later start does not find a short secret.
      unlink(file.c_str());
      why = "cannot write " + file.string();
      return std::nullopt;
    }
    return secret;
  }
  // EEXIST means the file is already there, from an earlier run or from the server that won the
  // race. Any other error ends loading.
  if (errno != EEXIST) {
    why = "cannot create " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot read " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  // Any group or other permission bit makes the file unacceptable. This is reported only after the
  // length check.
  const bool privateFile = fstat(fd, &info) == 0 && (info.st_mode & 077) == 0;
  const bool complete = readExactly(fd, secret.m_key.data(), secret.m_key.size());
  close(fd);
  if (!complete) {
    why = file.string() + " does not hold a 32-byte secret";
    return std::nullopt;
  }
  if (!privateFile) {
    why = file.string() + " must be readable by its owner only (chmod 600)";
    return std::nullopt;
  }
  return secret;
}

std::string ServerSecret::keyedHash(std::string_view purpose, std::string_view message) const {
  crypto_generichash_state state;
  crypto_generichash_init(&state, m_key.data(), m_key.size(), 32);
  // The purpose is length-prefixed so that no purpose/message pair can pose as another.
  const unsigned char length = static_cast<unsigned char>(purpose.size());
  crypto_generichash_update(&state, &length, 1);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(purpose.data()), purpose.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(message.data()), message.size());
  std::string hash(32, '\0');
  crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(hash.data()), hash.size());
  return hash;
}

bool equalInConstantTime(std::string_view a, std::string_view b) {
  // Different lengths count as unequal at once; only contents of the same length are compared in
  // constant time.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace coffermaster::server
