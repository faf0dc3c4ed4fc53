/*
 * Produces test inputs the way the page would seal them, using libsodium directly: random keys,
 * XChaCha20-Poly1305 envelopes bound to a label, sealed-box wrapped keys and fresh key pairs.
 * entryRecord builds a full record in canonical field order. SyncAnswer accumulates a sync
 * response as JSON, wrapping each collection key for its identity and sealing metadata and items
 * under labels made from their ids. Tests call json() on the finished answer and hand it to the
 * code under test.
 */
#include "support/vault_fixture.h"

#include <sodium.h>

#include "crypto/base64url.h"
#include "crypto/envelope.h"

namespace coffermaster::cli::testing {

// randombytes_buf fills all kSymmetricKeyBytes with random bytes.
SecretBytes randomKey() {
  SecretBytes key(kSymmetricKeyBytes);
  randombytes_buf(key.data(), key.size());
  return key;
}

nlohmann::json sealEnvelope(const SecretBytes &key, std::string_view plaintext, std::string_view label) {
  // Each call draws a fresh random nonce, so sealing the same text twice gives different
  // envelopes.
  std::string nonce(kNonceBytes, '\0');
  randombytes_buf(nonce.data(), nonce.size());
  // The ciphertext is the plaintext length plus kTagBytes; for example, 7 bytes of text seal to 23
  // with the 16-byte Poly1305 tag.
  std::string ciphertext(plaintext.size() + kTagBytes, '\0');
  unsigned long long written = 0;
  // The label is passed as additional data. It is not stored in the envelope but must be supplied
  // again to open it, which binds the envelope to its label. The written count goes unused because
  // the length is already fixed.
  crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char *>(ciphertext.data()), &written,
                                             reinterpret_cast<const unsigned char *>(plaintext.data()), plaintext.size(),
                                             reinterpret_cast<const unsigned char *>(label.data()), label.size(), nullptr,
                                             reinterpret_cast<const unsigned char *>(nonce.data()), key.data());
  // Nonce and ciphertext are stored base64url-encoded under n and c, with v set to 1.
  return {{"v", 1}, {"n", encodeBase64Url(nonce)}, {"c", encodeBase64Url(ciphertext)}};
}

nlohmann::json wrapKey(const SecretBytes &key, const SecretBytes &recipientPublicKey) {
  // A sealed box adds crypto_box_SEALBYTES to the key, so a 32-byte key seals to 80 bytes.
  std::string sealed(key.size() + crypto_box_SEALBYTES, '\0');
  crypto_box_seal(reinterpret_cast<unsigned char *>(sealed.data()), key.data(), key.size(), recipientPublicKey.data());
  return {{"v", 1}, {"c", encodeBase64Url(sealed)}};
}

Identity newIdentity(const std::string &userId) {
  // Both buffers are sized by libsodium's constants before crypto_box_keypair fills them.
  Identity identity{userId, SecretBytes(crypto_box_PUBLICKEYBYTES), SecretBytes(crypto_box_SECRETKEYBYTES)};
  crypto_box_keypair(identity.publicKey.data(), identity.privateKey.data());
  return identity;
}

nlohmann::ordered_json entryRecord(const std::string &title, const nlohmann::ordered_json &fields) {
  // The defaults are in canonical order, and ordered_json keeps insertion order.
  nlohmann::ordered_json record = {{"v", 1},
                                   {"type", "password"},
                                   {"title", title},
                                   {"username", nullptr},
                                   {"password", nullptr},
                                   {"urls", nlohmann::json::array()},
                                   {"totp", nullptr},
                                   {"notes", ""},
                                   {"tags", nlohmann::json::array()},
                                   {"password_history", nlohmann::json::array()},
                                   {"password_changed_at", nullptr},
                                   {"created_at", "2026-01-31T08:05:09.123Z"},
                                   {"updated_at", "2026-01-31T08:05:09.123Z"}};
  // Assigning an existing name replaces its value in place, while a new name is appended after the
  // defaults.
  for (const auto &[name, value] : fields.items()) record[name] = value;
  return record;
}

// Holds a reference to the identity, so the identity must outlive this answer. Every list starts
// empty and favorites is null.
SyncAnswer::SyncAnswer(const Identity &identity, std::int64_t revision)
    : m_identity(identity),
      m_json({{"revision", revision},
              {"collections", nlohmann::json::array()},
              {"items", nlohmann::json::array()},
              {"removed_collection_ids", nlohmann::json::array()},
              {"full_collection_ids", nlohmann::json::array()},
              {"favorites", nullptr},
              {"pending_grants", nlohmann::json::array()}}) {}

SyncAnswer &SyncAnswer::collection(const std::string &id, const SecretBytes &key, const std::string &name, bool personal) {
  // The metadata is sealed with the collection key under the collection's label, and the
  // collection key itself is wrapped for the identity's public key.
  const std::string metadata = nlohmann::json{{"v", 1}, {"name", name}, {"color", "#0E6E6A"}}.dump();
  m_json["collections"].push_back({{"id", id},
                                   {"key_version", 1},
                                   {"is_personal", personal},
                                   {"my_role", "owner"},
                                   {"my_status", "active"},
                                   {"my_wrapped_key", wrapKey(key, m_identity.publicKey)},
                                   {"encrypted_metadata", sealEnvelope(key, metadata, labels::collection(id))}});
  return *this;
}

// A pending share has no wrapped key, and its encrypted_metadata is not produced by sealEnvelope.
SyncAnswer &SyncAnswer::pendingCollection(const std::string &id) {
  m_json["collections"].push_back({{"id", id},
                                   {"key_version", 1},
                                   {"is_personal", false},
                                   {"my_role", "reader"},
                                   {"my_status", "pending"},
                                   {"my_wrapped_key", nullptr},
                                   {"encrypted_metadata", {{"v", 1}, {"n", "AA"}, {"c", "AA"}}}});
  return *this;
}

SyncAnswer &SyncAnswer::item(const std::string &id, const std::string &collectionId, const SecretBytes &key,
                             const nlohmann::ordered_json &record, std::int64_t revision) {
  // The record is sealed under the label built from this item id and collection id, which is the
  // pair an opener has to reproduce.
  m_json["items"].push_back({{"id", id},
                             {"collection_id", collectionId},
                             {"revision", revision},
                             {"key_version", 1},
                             {"updated_at", "2026-02-01T00:00:00.000Z"},
                             {"encrypted_payload", sealEnvelope(key, record.dump(), labels::item(id, collectionId))},
                             {"deleted", false}});
  return *this;
}

// Sealed under the label of a different item id, so opening it with its own id and collection
// fails. This item also has no key_version.
SyncAnswer &SyncAnswer::misplacedItem(const std::string &id, const std::string &collectionId, const SecretBytes &key) {
  m_json["items"].push_back({{"id", id},
                             {"collection_id", collectionId},
                             {"revision", 1},
                             {"updated_at", "2026-02-01T00:00:00.000Z"},
                             {"encrypted_payload", sealEnvelope(key, entryRecord("Moved").dump(), labels::item("other-id", collectionId))},
                             {"deleted", false}});
  return *this;
}

SyncAnswer &SyncAnswer::tombstone(const std::string &id, const std::string &collectionId) {
  // A deleted item has a null payload and revision 2, with no key_version or updated_at.
  m_json["items"].push_back({{"id", id}, {"collection_id", collectionId}, {"revision", 2}, {"encrypted_payload", nullptr}, {"deleted", true}});
  return *this;
}

// Only appends the id; any collection entry with that id stays in the collections list.
SyncAnswer &SyncAnswer::removedCollection(const std::string &id) {
  m_json["removed_collection_ids"].push_back(id);
  return *this;
}

// Only appends the id to full_collection_ids.
SyncAnswer &SyncAnswer::fullCollection(const std::string &id) {
  m_json["full_collection_ids"].push_back(id);
  return *this;
}

} // namespace coffermaster::cli::testing
