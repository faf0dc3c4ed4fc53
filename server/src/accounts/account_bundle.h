#pragma once
// The account bundle that creates an account (first-run setup, and later invitations): the
// password's derivation material, the key pair with its sealed private key, the recovery
// material and the personal collection. The server checks only shapes; it cannot open any of it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "accounts/account_store.h"
#include "http/api_error.h"
#include "validation/body_reader.h"

namespace coffermaster::server {

class Database;
class ServerSecret;

/// The largest body an account bundle needs: the personal collection's metadata envelope (up to
/// 65,536 characters) and the account's few keys and hashes, with room to spare.
inline constexpr std::size_t kAccountBundleBytes = 128 * 1024;

struct AccountBundle {
  std::string name;
  Kdf kdf;
  std::string salt;
  std::string authHash;
  std::string publicKey;
  nlohmann::json encryptedPrivateKey;
  nlohmann::json recoveryEncryptedPrivateKey;
  nlohmann::json encryptedRecoveryKey;
  std::string recoveryAuthHash;
  std::string collectionId;
  nlohmann::json collectionMetadata;
  nlohmann::json collectionWrappedKey;
  std::string deviceName;
};

/// Reads every member; nullopt when any is missing or malformed (recorded in the reader's errors).
std::optional<AccountBundle> readAccountBundle(BodyReader &body);
/// kdf, salt, auth_hash, encrypted_private_key and encrypted_recovery_key of a new password.
std::optional<PasswordMaterial> readPasswordMaterial(BodyReader &body);
/// `device_name`: optional text of at most 100 characters.
std::string readDeviceName(BodyReader &body);

struct CreatedAccount {
  std::optional<ApiError> error; ///< email_taken, public_key_taken or collection_exists
  std::string userId;
};

/// Inside the caller's transaction: the account with its personal collection at key version 1.
CreatedAccount createAccount(Database &db, const ServerSecret &secret, const AccountBundle &bundle,
                             const std::string &email, const std::string &role, std::int64_t nowMillis);

} // namespace coffermaster::server
