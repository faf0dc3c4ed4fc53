#pragma once
// Sealing for the tests: what the page writes, made here with libsodium directly, so the reader
// is tested against envelopes, wrapped keys and sync answers of known content.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "crypto/account_keys.h"
#include "secure/secure_memory.h"

namespace coffermaster::cli::testing {

SecretBytes randomKey();
nlohmann::json sealEnvelope(const SecretBytes &key, std::string_view plaintext, std::string_view label);
nlohmann::json wrapKey(const SecretBytes &key, const SecretBytes &recipientPublicKey);
Identity newIdentity(const std::string &userId = "00000000-0000-4000-8000-000000000001");

/// A record as the page's builder writes it; `fields` are merged over the defaults.
nlohmann::ordered_json entryRecord(const std::string &title, const nlohmann::ordered_json &fields = nlohmann::ordered_json::object());

/// A sync answer for one identity, built collection by collection and item by item.
class SyncAnswer {
public:
  explicit SyncAnswer(const Identity &identity, std::int64_t revision = 1);

  SyncAnswer &collection(const std::string &id, const SecretBytes &key, const std::string &name, bool personal = false);
  SyncAnswer &pendingCollection(const std::string &id);
  SyncAnswer &item(const std::string &id, const std::string &collectionId, const SecretBytes &key, const nlohmann::ordered_json &record,
                   std::int64_t revision = 1);
  /// An item sealed with another item's label: it is there, but it never opens.
  SyncAnswer &misplacedItem(const std::string &id, const std::string &collectionId, const SecretBytes &key);
  SyncAnswer &tombstone(const std::string &id, const std::string &collectionId);
  SyncAnswer &removedCollection(const std::string &id);
  SyncAnswer &fullCollection(const std::string &id);

  const nlohmann::json &json() const { return m_json; }

private:
  const Identity &m_identity;
  nlohmann::json m_json;
};

} // namespace coffermaster::cli::testing
