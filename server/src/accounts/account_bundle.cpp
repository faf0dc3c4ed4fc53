/*
 * Reads the account-creation members of a request body into an AccountBundle or PasswordMaterial,
 * and createAccount writes a new user row with its personal collection. The readers collect
 * problems in the BodyReader's errors instead of stopping at the first one. createAccount checks
 * for conflicts before writing anything, and the user row and the collection share one revision
 * inside the caller's transaction.
 */
#include "accounts/account_bundle.h"

#include "accounts/account_store.h"
#include "storage/database.h"
#include "util/uuid.h"
#include "vault/collection_store.h"
#include "vault/revisions.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

// This cap applies to the account's own key and recovery envelopes; the collection metadata
// envelope is read without it.
constexpr std::size_t kMaxAccountEnvelopeChars = 1024;

} // namespace

std::string readDeviceName(BodyReader &body) {
  // An absent or null member gives an empty name, and a malformed value also yields empty, leaving
  // the problem to the reader.
  if (!body.has("device_name") || body.isNull("device_name")) return {};
  return body.text("device_name", 0, 100).value_or("");
}

std::optional<PasswordMaterial> readPasswordMaterial(BodyReader &body) {
  auto kdf = body.kdf("kdf");
  auto salt = body.bytes("salt", kSaltBytes);
  auto authHash = body.bytes("auth_hash", kHashBytes);
  auto privateKey = body.envelope("encrypted_private_key", kMaxAccountEnvelopeChars);
  auto recoveryKey = body.envelope("encrypted_recovery_key", kMaxAccountEnvelopeChars);
  // All five members are read before this check, so one response can report every bad member.
  if (!kdf || !salt || !authHash || !privateKey || !recoveryKey) return std::nullopt;
  return PasswordMaterial{*kdf, *salt, *authHash, *privateKey, *recoveryKey};
}

std::optional<AccountBundle> readAccountBundle(BodyReader &body) {
  AccountBundle bundle;
  auto name = body.text("name", 1, 100);
  auto kdf = body.kdf("kdf");
  auto salt = body.bytes("salt", kSaltBytes);
  auto authHash = body.bytes("auth_hash", kHashBytes);
  auto publicKey = body.bytes("public_key", kPublicKeyBytes);
  auto privateKey = body.envelope("encrypted_private_key", kMaxAccountEnvelopeChars);
  auto recoveryPrivateKey = body.envelope("recovery_encrypted_private_key", kMaxAccountEnvelopeChars);
  auto recoveryKey = body.envelope("encrypted_recovery_key", kMaxAccountEnvelopeChars);
  auto recoveryAuthHash = body.bytes("recovery_auth_hash", kHashBytes);
  std::optional<std::string> collectionId;
  std::optional<json> metadata, wrappedKey;
  // Without a private_collection object, the three collection values stay empty and the bundle
  // fails.
  if (auto collection = body.object("private_collection")) {
    collectionId = collection->uuid("id");
    metadata = collection->envelope("encrypted_metadata");
    wrappedKey = collection->wrappedKey("wrapped_key");
  }
  // The device name is read before the check, so a bad device_name is reported along with the
  // other members.
  bundle.deviceName = readDeviceName(body);
  if (!name || !kdf || !salt || !authHash || !publicKey || !privateKey || !recoveryPrivateKey || !recoveryKey ||
      !recoveryAuthHash || !collectionId || !metadata || !wrappedKey) {
    return std::nullopt;
  }
  bundle.name = *name;
  bundle.kdf = *kdf;
  bundle.salt = *salt;
  bundle.authHash = *authHash;
  bundle.publicKey = *publicKey;
  bundle.encryptedPrivateKey = *privateKey;
  bundle.recoveryEncryptedPrivateKey = *recoveryPrivateKey;
  bundle.encryptedRecoveryKey = *recoveryKey;
  bundle.recoveryAuthHash = *recoveryAuthHash;
  bundle.collectionId = *collectionId;
  bundle.collectionMetadata = *metadata;
  bundle.collectionWrappedKey = *wrappedKey;
  return bundle;
}

CreatedAccount createAccount(Database &db, const ServerSecret &secret, const AccountBundle &bundle,
                             const std::string &email, const std::string &role, std::int64_t nowMillis) {
  // Conflicts are checked in this order before any insert. The first one found is returned as a
  // 409 with an empty userId.
  if (emailTaken(db, email)) {
    return {ApiError{409, "email_taken", "An account with this e-mail address exists already.",
                     {{"fields", {{"email", "is taken"}}}}},
            {}};
  }
  if (publicKeyTaken(db, bundle.publicKey)) {
    return {ApiError{409, "public_key_taken", "This public key belongs to another account.", nullptr}, {}};
  }
  if (collectionExists(db, bundle.collectionId)) {
    return {ApiError{409, "collection_exists", "A collection with this id exists already.", nullptr}, {}};
  }
  const std::string userId = newUuid();
  // One revision serves both the user row and the personal collection.
  const std::int64_t revision = nextRevision(db);
  // color, language and theme take fixed defaults, and created_at, updated_at and
  // recovery_key_created_at all get nowMillis. The two hashes are stored as verifiers computed
  // with the server secret.
  db.prepare(
        "INSERT INTO users(id, email, name, role, color, language, theme, salt, kdf_opslimit, kdf_memlimit, "
        "auth_verifier, recovery_verifier, public_key, encrypted_private_key, recovery_encrypted_private_key, "
        "encrypted_recovery_key, revision, created_at, updated_at, recovery_key_created_at) "
        "VALUES (?, ?, ?, ?, NULL, 'de', 'petrol', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind(1, userId)
      .bind(2, email)
      .bind(3, bundle.name)
      .bind(4, role)
      .bind(5, bundle.salt)
      .bind(6, bundle.kdf.opslimit)
      .bind(7, bundle.kdf.memlimit)
      .bindBlob(8, authVerifier(secret, bundle.authHash))
      .bindBlob(9, recoveryVerifier(secret, bundle.recoveryAuthHash))
      .bind(10, bundle.publicKey)
      .bind(11, bundle.encryptedPrivateKey.dump())
      .bind(12, bundle.recoveryEncryptedPrivateKey.dump())
      .bind(13, bundle.encryptedRecoveryKey.dump())
      .bind(14, revision)
      .bind(15, nowMillis)
      .bind(16, nowMillis)
      .bind(17, nowMillis)
      .run();
  // The collection gets the same revision and time as the user row.
  insertCollection(db,
                   NewCollection{bundle.collectionId, userId, true, bundle.collectionMetadata,
                                 bundle.collectionWrappedKey},
                   revision, nowMillis);
  return {std::nullopt, userId};
}

} // namespace coffermaster::server
