#pragma once
// The account's key hierarchy, as far as reading needs it. One Argon2id run (64 bytes) of the
// master password gives the master key (bytes 0-31) and the authentication key (32-63); the server
// only ever sees a BLAKE2b hash of the second half. The master key opens the account's X25519
// private key, which opens every collection key wrapped to the account.
//
//   KdfParams kdf = validateKdf(account["kdf"]);
//   AccountKeys keys = deriveAccountKeys(password, account["salt"], kdf);
//   Identity me = openIdentity(account, keys.masterKey);

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

struct KdfParams {
  std::uint64_t opslimit = 0;
  std::size_t memlimit = 0;
};

/// argon2id13, 1-10 passes, 8 MiB-1 GiB in 1 KiB steps; anything else is CryptoError(InvalidKdf).
KdfParams validateKdf(const nlohmann::json &kdf);

struct AccountKeys {
  SecretBytes masterKey;
  /// Base64url of BLAKE2b(key = authentication key, message = "cm|v1|auth-hash"); what login sends.
  std::string authHash;
};

/// The password is taken as typed but in Unicode NFC; the salt is strict base64url of 16 bytes.
AccountKeys deriveAccountKeys(const SecretString &password, std::string_view salt, const KdfParams &kdf);

/// What opens the vault: the account's key pair and id. Everything else follows from it.
struct Identity {
  std::string userId;
  SecretBytes publicKey;
  SecretBytes privateKey;
};

/// Opens `encrypted_private_key` with the master key and checks it against `public_key`:
/// decrypt_failed for a wrong key (that is, a wrong password), public_key_mismatch for a key of
/// another account.
Identity openIdentity(const nlohmann::json &account, const SecretBytes &masterKey);

} // namespace coffermaster::cli
