/*
 * Issues, checks and ends bearer sessions while storing only a keyed hash of each token.
 * issueSession draws random bytes, encodes them as the token text, and inserts the hash under the
 * session-token purpose. authenticateSession hashes a presented token the same way to find its
 * row, deletes a session past either lifetime limit, and throttles writes that record its use. The
 * revoke functions delete by that hash, which Caller.tokenHash carries, so a handler can end its
 * own session or all the others.
 */
#include "auth/session_store.h"

#include <sodium.h>

#include "auth/server_secret.h"
#include "storage/database.h"
#include "util/base64url.h"

namespace coffermaster::server {

namespace {

// Changing this purpose changes every token hash, so no stored session would match again.
constexpr char kTokenPurpose[] = "session-token";
constexpr std::size_t kTokenBytes = 32;
/// Use is recorded at most this often, so that reads do not turn into a write each.
constexpr std::int64_t kTouchIntervalMillis = 60 * 1000;

} // namespace

std::string issueSession(Database &db, const ServerSecret &secret, const std::string &userId,
                         const std::string &deviceName, std::int64_t nowMillis) {
  std::string raw(kTokenBytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  std::string token = encodeBase64Url(raw);
  // Only the encoded token leaves this function; the raw bytes are wiped once encoded.
  sodium_memzero(raw.data(), raw.size());
  db.prepare("INSERT INTO sessions(token_hash, user_id, device_name, created_at, last_used_at) VALUES (?, ?, ?, ?, ?)")
      .bindBlob(1, secret.keyedHash(kTokenPurpose, token))
      .bind(2, userId)
      .bind(3, deviceName)
      .bind(4, nowMillis)
      .bind(5, nowMillis)
      .run();
  db.prepare("UPDATE users SET last_activity_at = ? WHERE id = ?").bind(1, nowMillis).bind(2, userId).run();
  return token;
}

std::optional<Caller> authenticateSession(Database &db, const ServerSecret &secret, std::string_view token,
                                          std::int64_t nowMillis, SessionLifetime lifetime) {
  // Only well-formed tokens are hashed; anything else cannot have been issued.
  if (token.size() != 43) return std::nullopt;
  const std::string tokenHash = secret.keyedHash(kTokenPurpose, token);
  std::optional<Caller> caller;
  std::int64_t lastUsed = 0;
  std::int64_t created = 0;
  {
    auto lookup = db.prepare(
        "SELECT s.user_id, u.role, s.last_used_at, s.created_at FROM sessions s JOIN users u ON u.id = s.user_id "
        "WHERE s.token_hash = ?");
    lookup.bindBlob(1, tokenHash);
    if (!lookup.step()) return std::nullopt;
    caller = Caller{lookup.columnText(0), lookup.columnText(1), tokenHash};
    lastUsed = lookup.columnInt(2);
    created = lookup.columnInt(3);
  }
  // Both limits use >=: with idleMillis 1,800,000, a session last used at 1,000,000 is removed at
  // 2,800,000.
  if (nowMillis - lastUsed >= lifetime.idleMillis || nowMillis - created >= lifetime.maxMillis) {
    revokeSession(db, tokenHash);
    return std::nullopt;
  }
  // Because last_used_at is refreshed at most once a minute, the idle clock can start up to a
  // minute early.
  if (nowMillis - lastUsed >= kTouchIntervalMillis) {
    // Both updates commit together or not at all.
    Transaction tx(db);
    db.prepare("UPDATE sessions SET last_used_at = ? WHERE token_hash = ?").bind(1, nowMillis).bindBlob(2, tokenHash).run();
    // Several sessions of one account still write its activity at most once a minute.
    db.prepare("UPDATE users SET last_activity_at = ?1 WHERE id = ?2 AND (last_activity_at IS NULL OR last_activity_at <= ?1 - ?3)")
        .bind(1, nowMillis)
        .bind(2, caller->userId)
        .bind(3, kTouchIntervalMillis)
        .run();
    tx.commit();
  }
  return caller;
}

void revokeSession(Database &db, const std::string &tokenHash) {
  db.prepare("DELETE FROM sessions WHERE token_hash = ?").bindBlob(1, tokenHash).run();
}

void revokeOtherSessions(Database &db, const std::string &userId, const std::string &keepTokenHash) {
  db.prepare("DELETE FROM sessions WHERE user_id = ? AND token_hash != ?")
      .bind(1, userId)
      .bindBlob(2, keepTokenHash)
      .run();
}

} // namespace coffermaster::server
