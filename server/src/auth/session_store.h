#pragma once
// Bearer sessions. A token is 256 random bits, handed out once; the database keeps only its
// keyed hash, so a copy of the database cannot be used to sign in. A session ends on logout,
// after the idle period, at its maximum age however busy it is, and when its account's password
// changes or is recovered.
//
//   std::string token = issueSession(db, secret, userId, deviceName, nowMillis());
//   auto caller = authenticateSession(db, secret, token, nowMillis(), {idleMillis, maxMillis});

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http/api_routes.h"

namespace coffermaster::server {

class Database;
class ServerSecret;

struct SessionLifetime {
  std::int64_t idleMillis; ///< since the session was last used
  std::int64_t maxMillis;  ///< since it was issued
};

/// Inside the caller's transaction: a new session; the token text to send (never stored).
std::string issueSession(Database &db, const ServerSecret &secret, const std::string &userId,
                         const std::string &deviceName, std::int64_t nowMillis);

/// The session's account, or nullopt for an unknown token or a session past its lifetime (which
/// is removed).
std::optional<Caller> authenticateSession(Database &db, const ServerSecret &secret, std::string_view token,
                                          std::int64_t nowMillis, SessionLifetime lifetime);

void revokeSession(Database &db, const std::string &tokenHash);
/// Ends every session of the account except `keepTokenHash` (empty: all of them).
void revokeOtherSessions(Database &db, const std::string &userId, const std::string &keepTokenHash);

} // namespace coffermaster::server
