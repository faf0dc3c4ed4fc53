/*
 * Reads and writes the users table for setup, sign-in and account pages. Authentication and
 * recovery hashes arrive as base64url text and are not stored as they are: they are decoded and
 * keyed with the server secret under separate labels, and that result is what auth_verifier and
 * recovery_verifier hold. Lookups give nullopt or an empty value when the account is missing.
 */
#include "accounts/account_store.h"

#include "auth/server_secret.h"
#include "storage/database.h"
#include "util/base64url.h"
#include "util/time_text.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

// Text that does not decode is hashed as no bytes rather than refused.
std::string rawBytes(std::string_view base64UrlText) { return decodeBase64Url(base64UrlText).value_or(""); }

} // namespace

std::string authVerifier(const ServerSecret &secret, std::string_view authHashText) {
  return secret.keyedHash("auth-hash", rawBytes(authHashText));
}

std::string recoveryVerifier(const ServerSecret &secret, std::string_view recoveryAuthHashText) {
  return secret.keyedHash("recovery-auth-hash", rawBytes(recoveryAuthHashText));
}

std::string storedAuthVerifier(Database &db, const std::string &userId) {
  auto stored = db.prepare("SELECT auth_verifier FROM users WHERE id = ?");
  stored.bind(1, userId);
  return stored.step() ? stored.columnBlob(0) : std::string();
}

std::int64_t countAccounts(Database &db) {
  auto statement = db.prepare("SELECT count(*) FROM users");
  statement.step();
  return statement.columnInt(0);
}

bool emailTaken(Database &db, const std::string &email) {
  auto statement = db.prepare("SELECT 1 FROM users WHERE email = ?");
  statement.bind(1, email);
  // True as soon as one row matches; no column is read.
  return statement.step();
}

bool publicKeyTaken(Database &db, const std::string &publicKey) {
  auto statement = db.prepare("SELECT 1 FROM users WHERE public_key = ?");
  statement.bind(1, publicKey);
  return statement.step();
}

std::optional<AccountCredentials> findCredentials(Database &db, const std::string &email) {
  auto statement = db.prepare(
      "SELECT id, salt, kdf_opslimit, kdf_memlimit, auth_verifier, recovery_verifier, public_key, "
      "recovery_encrypted_private_key FROM users WHERE email = ?");
  statement.bind(1, email);
  if (!statement.step()) return std::nullopt;
  // The KDF name is fixed and only its two limits are stored per user. Columns 4 and 5 are read as
  // blobs because the verifiers are raw hash bytes, while column 7 is JSON text parsed into an
  // object.
  return AccountCredentials{statement.columnText(0),
                            statement.columnText(1),
                            Kdf{"argon2id13", statement.columnInt(2), statement.columnInt(3)},
                            statement.columnBlob(4),
                            statement.columnBlob(5),
                            statement.columnText(6),
                            json::parse(statement.columnText(7))};
}

std::optional<json> accountJson(Database &db, const std::string &userId) {
  auto statement = db.prepare(
      "SELECT id, email, name, role, color, language, theme, salt, kdf_opslimit, kdf_memlimit, public_key, "
      "encrypted_private_key, encrypted_recovery_key, recovery_key_created_at FROM users WHERE id = ?");
  statement.bind(1, userId);
  if (!statement.step()) return std::nullopt;
  // Nullable columns become JSON null: color here, and recovery_key_created_at below, which
  // otherwise is stored as a number and formatted as text. The encrypted keys are kept as JSON
  // text and parsed, so the client gets objects rather than strings.
  const auto color = statement.columnOptionalText(4);
  return json{
      {"id", statement.columnText(0)},
      {"email", statement.columnText(1)},
      {"name", statement.columnText(2)},
      {"role", statement.columnText(3)},
      {"color", color ? json(*color) : json(nullptr)},
      {"language", statement.columnText(5)},
      {"theme", statement.columnText(6)},
      {"salt", statement.columnText(7)},
      {"kdf", Kdf{"argon2id13", statement.columnInt(8), statement.columnInt(9)}.toJson()},
      {"public_key", statement.columnText(10)},
      {"encrypted_private_key", json::parse(statement.columnText(11))},
      {"encrypted_recovery_key", json::parse(statement.columnText(12))},
      {"recovery_key_created_at", statement.columnIsNull(13) ? json(nullptr) : json(formatTime(statement.columnInt(13)))},
  };
}

void replacePassword(Database &db, const ServerSecret &secret, const std::string &userId,
                     const PasswordMaterial &material, std::int64_t nowMillis) {
  // One statement replaces salt, KDF limits, the auth verifier and both encrypted keys; the
  // recovery verifier and public key stay as they are. The new auth hash is keyed here through
  // authVerifier, the same way a presented hash is keyed for comparison.
  db.prepare(
        "UPDATE users SET salt = ?, kdf_opslimit = ?, kdf_memlimit = ?, auth_verifier = ?, "
        "encrypted_private_key = ?, encrypted_recovery_key = ?, updated_at = ? WHERE id = ?")
      .bind(1, material.salt)
      .bind(2, material.kdf.opslimit)
      .bind(3, material.kdf.memlimit)
      .bindBlob(4, authVerifier(secret, material.authHash))
      .bind(5, material.encryptedPrivateKey.dump())
      .bind(6, material.encryptedRecoveryKey.dump())
      .bind(7, nowMillis)
      .bind(8, userId)
      .run();
}

} // namespace coffermaster::server
