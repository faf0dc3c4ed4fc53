/*
 * Validates the account's KDF parameters, derives the master key and login hash from the password,
 * and opens the account's key pair. validateKdf comes first so deriveAccountKeys gets bounded
 * Argon2id limits. The master key it returns feeds openIdentity, which decrypts the private key
 * and checks that it reproduces the stored public key. Malformed input throws CryptoError with a
 * code; a failing Argon2id run throws std::bad_alloc.
 */
#include "crypto/account_keys.h"

#include <cmath>
#include <optional>

#include <sodium.h>

#include "crypto/base64url.h"
#include "crypto/crypto_error.h"
#include "crypto/envelope.h"
#include "text/unicode.h"

namespace coffermaster::cli {

namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr double kOpsMin = 1;
constexpr double kOpsMax = 10;
// 8 MiB and 1 GiB in bytes, as doubles because the JSON values are compared as doubles before any
// conversion.
constexpr double kMemMin = 8.0 * 1024 * 1024;
constexpr double kMemMax = 1024.0 * 1024 * 1024;
constexpr double kMemStep = 1024;

/// Integers the way the page counts them: any JSON number without a fraction (3 and 3.0 alike).
std::optional<double> integerValue(const nlohmann::json &kdf, const char *name) {
  const auto found = kdf.find(name);
  if (found == kdf.end() || !found->is_number()) return std::nullopt;
  const double value = found->get<double>();
  // A fractional value such as 3.5 is refused, while 3.0 passes as 3.
  if (value != std::trunc(value)) return std::nullopt;
  return value;
}

} // namespace

KdfParams validateKdf(const nlohmann::json &kdf) {
  if (!kdf.is_object()) throw CryptoError(CryptoErrorCode::InvalidKdf);
  const auto algorithm = kdf.find("algorithm");
  const auto ops = integerValue(kdf, "opslimit");
  const auto mem = integerValue(kdf, "memlimit");
  // Example: memlimit 67108864 (64 MiB) lies in range and 67108864 mod 1024 is 0, so it passes;
  // 67108865 fails the step check.
  const bool valid = algorithm != kdf.end() && *algorithm == "argon2id13" && ops && *ops >= kOpsMin && *ops <= kOpsMax &&
                     mem && *mem >= kMemMin && *mem <= kMemMax && std::fmod(*mem, kMemStep) == 0;
  if (!valid) throw CryptoError(CryptoErrorCode::InvalidKdf);
  // The casts are exact because both values are whole and inside the checked ranges.
  return {static_cast<std::uint64_t>(*ops), static_cast<std::size_t>(*mem)};
}

AccountKeys deriveAccountKeys(const SecretString &password, std::string_view salt, const KdfParams &kdf) {
  const SecretBytes saltBytes = decodeBase64Url(salt, kSaltBytes);
  // NFC first, so the same password typed with composed or decomposed accents gives the same keys.
  const SecretString normalized = normalizeNfc(password);
  // The first 32 bytes are the master key; the last 32 only feed the auth hash and are not
  // returned.
  SecretBytes output(64);
  if (crypto_pwhash(output.data(), output.size(), normalized.data(), normalized.size(), saltBytes.data(), kdf.opslimit,
                    kdf.memlimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::bad_alloc(); // the only failure left once the parameters are valid is running out of memory
  }
  AccountKeys keys;
  keys.masterKey.assign(output.begin(), output.begin() + 32);
  SecretBytes hash(32);
  // Hashes the fixed label with bytes 32-63 as the BLAKE2b key, so the server receives a value
  // derived from that half without the half itself.
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char *>(labels::kAuthHash.data()),
                     labels::kAuthHash.size(), output.data() + 32, 32);
  keys.authHash = encodeBase64Url(view(hash));
  return keys;
}

Identity openIdentity(const nlohmann::json &account, const SecretBytes &masterKey) {
  const auto publicKey = account.find("public_key");
  const auto sealed = account.find("encrypted_private_key");
  const auto id = account.find("id");
  // Missing or non-string fields are reported as decrypt_failed, the same as a wrong password.
  if (publicKey == account.end() || !publicKey->is_string() || id == account.end() || !id->is_string() ||
      sealed == account.end()) {
    throw CryptoError(CryptoErrorCode::DecryptFailed);
  }
  SecretBytes privateKey = openEnvelope(masterKey, *sealed, labels::kPrivateKeyMaster);
  // Checked before crypto_scalarmult_base, which reads exactly crypto_box_SECRETKEYBYTES bytes.
  if (privateKey.size() != crypto_box_SECRETKEYBYTES) throw CryptoError(CryptoErrorCode::DecryptFailed);
  SecretBytes computed(crypto_box_PUBLICKEYBYTES);
  // Recomputes the X25519 public key from the private key; comparing its base64url text with the
  // stored one catches a private key sealed for another account.
  crypto_scalarmult_base(computed.data(), privateKey.data());
  if (encodeBase64Url(view(computed)) != publicKey->get_ref<const std::string &>()) {
    throw CryptoError(CryptoErrorCode::PublicKeyMismatch);
  }
  return {id->get<std::string>(), std::move(computed), std::move(privateKey)};
}

} // namespace coffermaster::cli
