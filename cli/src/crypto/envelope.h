#pragma once
// Opening the page's sealed records. An Envelope {v, n, c} is XChaCha20-Poly1305 (IETF) under a
// 32-byte key with a label as additional data that is never stored: the reader recomputes it from
// where the envelope sits, so an envelope copied elsewhere fails to open. A WrappedKey {v, c} is a
// sealed box of a 32-byte key to an X25519 public key.
//
//   SecretBytes text = openEnvelope(collectionKey, item["encrypted_payload"], labels::item(id, collectionId));

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

inline constexpr std::size_t kSymmetricKeyBytes = 32;
inline constexpr std::size_t kNonceBytes = 24;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kPublicKeyBytes = 32;
inline constexpr std::size_t kWrappedKeyBytes = 80;

namespace labels {
inline constexpr std::string_view kPrivateKeyMaster = "cm|v1|private-key|master";
inline std::string collection(std::string_view collectionId) { return "cm|v1|collection|" + std::string(collectionId); }
/// Item id first, then the collection id.
inline std::string item(std::string_view itemId, std::string_view collectionId) {
  return "cm|v1|item|" + std::string(itemId) + "|" + std::string(collectionId);
}
inline constexpr std::string_view kAuthHash = "cm|v1|auth-hash";
} // namespace labels

/// Checks in the page's fixed order; every malformed envelope is decrypt_failed, a newer `v` is
/// unsupported_version, a key that is not 32 bytes is invalid_key.
SecretBytes openEnvelope(const SecretBytes &key, const nlohmann::json &envelope, std::string_view label);

/// Opens a sealed box with the account's own key pair; the result is exactly 32 bytes.
SecretBytes unwrapKey(const nlohmann::json &wrapped, const SecretBytes &publicKey, const SecretBytes &privateKey);

} // namespace coffermaster::cli
