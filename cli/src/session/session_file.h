#pragma once
// The signed-in session: server, e-mail address, user id and bearer token, in one JSON file that
// only the user can read (0600), written whole and renamed into place. Keys are never stored.
//
//   saveSession(folder, {server, email, userId, token});
//   std::optional<Session> session = loadSession(folder);   // nullopt: not signed in

#include <filesystem>
#include <optional>
#include <string>

namespace coffermaster::cli {

struct Session {
  std::string server;
  std::string email;
  std::string userId;
  std::string token;
};

inline constexpr const char *kSessionFileName = "cli-session.json";

/// nullopt when there is no file; a file that is not a session is reported, not ignored.
std::optional<Session> loadSession(const std::filesystem::path &folder);
void saveSession(const std::filesystem::path &folder, const Session &session);
/// True when a file was there.
bool removeSession(const std::filesystem::path &folder);

} // namespace coffermaster::cli
