/*
 * Reads, writes and deletes the session JSON file in the config folder. loadSession tolerates only
 * a missing file and reports unparsable text or a missing server or token. saveSession writes a
 * fresh temporary file with mode 0600, syncs it and renames it over the old one, so readers see
 * either the whole old file or the whole new one. FileDescriptor closes the temporary file at the
 * end of its scope, before the rename.
 */
#include "session/session_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "session/user_folders.h"

namespace coffermaster::cli {

namespace {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return m_fd; }

private:
  int m_fd;
};

[[noreturn]] void failWith(const std::string &what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

} // namespace

std::optional<Session> loadSession(const std::filesystem::path &folder) {
  const auto path = folder / kSessionFileName;
  std::ifstream file(path);
  if (!file) {
    // Relies on errno from the failed open: a missing file means not signed in, and any other
    // failure is reported.
    if (errno == ENOENT) return std::nullopt;
    failWith("Cannot read " + path.string());
  }
  std::stringstream text;
  text << file.rdbuf();
  // Parsing without exceptions turns invalid JSON into a discarded value, which is not an object,
  // so every field reads as empty and the check below rejects it.
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  const auto textOf = [&](const char *name) {
    return json.is_object() && json.contains(name) && json[name].is_string() ? json[name].get<std::string>() : std::string();
  };
  Session session{textOf("server"), textOf("email"), textOf("user_id"), textOf("token")};
  // email and user_id may be empty; only server and token are required.
  if (session.server.empty() || session.token.empty()) {
    throw std::runtime_error(path.string() + " is not a session file; remove it and sign in again.");
  }
  return session;
}

void saveSession(const std::filesystem::path &folder, const Session &session) {
  ensurePrivateFolder(folder);
  const auto path = folder / kSessionFileName;
  const auto temporary = folder / (std::string(kSessionFileName) + ".new");
  ::unlink(temporary.c_str());
  const std::string text =
      nlohmann::json{{"server", session.server}, {"email", session.email}, {"user_id", session.userId}, {"token", session.token}}
          .dump(2) +
      "\n";
  {
    // O_EXCL with 0600 from the start: the token is never readable by others, not even briefly.
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) failWith("Cannot write " + temporary.string());
    // A short write or a failed fsync aborts before the rename, leaving the previous session file
    // in place.
    if (::write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd.get()) != 0) {
      failWith("Cannot write " + temporary.string());
    }
  }
  // rename replaces the target in one step within the same file system.
  if (::rename(temporary.c_str(), path.c_str()) != 0) failWith("Cannot write " + path.string());
}

bool removeSession(const std::filesystem::path &folder) {
  const auto path = folder / kSessionFileName;
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  failWith("Cannot remove " + path.string());
}

} // namespace coffermaster::cli
