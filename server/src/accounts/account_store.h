#pragma once
// The users table: accounts as the client reads them, and the credentials the server checks.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "validation/wire_forms.h"

namespace coffermaster::server {

class Database;
class ServerSecret;

/// What sign-in and recovery need to know about an account.
struct AccountCredentials {
  std::string id;
  std::string salt;
  Kdf kdf;
  std::string authVerifier;
  std::string recoveryVerifier;
  std::string publicKey;
  nlohmann::json recoveryEncryptedPrivateKey;
};

/// The stored form of an authentication hash (raw bytes in, 32-byte keyed hash out).
std::string authVerifier(const ServerSecret &secret, std::string_view authHashText);
std::string recoveryVerifier(const ServerSecret &secret, std::string_view recoveryAuthHashText);

std::int64_t countAccounts(Database &db);
/// The keyed hash of the account's authentication hash (empty when there is no such account).
std::string storedAuthVerifier(Database &db, const std::string &userId);
bool emailTaken(Database &db, const std::string &email);
bool publicKeyTaken(Database &db, const std::string &publicKey);
std::optional<AccountCredentials> findCredentials(Database &db, const std::string &email);
/// The account object: id, email, name, role, color, language, theme, salt, kdf, public_key,
/// encrypted_private_key, encrypted_recovery_key.
std::optional<nlohmann::json> accountJson(Database &db, const std::string &userId);

/// The new password's material, as a password change and a recovery replace it.
struct PasswordMaterial {
  Kdf kdf;
  std::string salt;
  std::string authHash;
  nlohmann::json encryptedPrivateKey;
  nlohmann::json encryptedRecoveryKey;
};
void replacePassword(Database &db, const ServerSecret &secret, const std::string &userId,
                     const PasswordMaterial &material, std::int64_t nowMillis);

} // namespace coffermaster::server
