#pragma once
// The vault as one account sees it, built from the server's sync answers: collections with their
// keys, and items with what a list shows of them (title, user name, websites, tags). Everything
// opened lives in locked memory; sealed payloads stay sealed until a command asks for an entry.
// A collection or item that does not open is kept as damaged with its reason, never dropped, so
// the rest of the vault still reads.
//
//   Vault vault(std::move(identity));
//   vault.apply(api.sync(0), true);
//   vault.apply(api.sync(vault.revision()), false);   // later: only what changed

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "crypto/account_keys.h"
#include "crypto/crypto_error.h"
#include "secure/secure_memory.h"

namespace coffermaster::cli {

template <class T> using SecretVector = std::vector<T, SecureAllocator<T>>;

enum class CollectionKind { Ok, Pending, Damaged };

struct VaultCollection {
  std::string id;
  std::int64_t keyVersion = 0;
  bool isPersonal = false;
  std::string myRole;
  CollectionKind kind = CollectionKind::Pending;
  /// The metadata's name while it opens; a placeholder otherwise.
  SecretString name;
  SecretBytes key;
};

/// The fields a list row shows and a lookup by title needs.
struct EntryListing {
  SecretString type;
  SecretString title;
  std::optional<SecretString> username;
  SecretVector<SecretString> urls;
  SecretVector<SecretString> tags;
  bool hasTotp = false;
  SecretString updatedAt;
};

struct VaultItem {
  std::string id;
  std::string collectionId;
  std::int64_t revision = 0;
  std::string serverUpdatedAt;
  nlohmann::json payload;
  /// Exactly one of the two is set.
  std::optional<EntryListing> listing;
  std::optional<CryptoErrorCode> damage;
};

class Vault {
public:
  explicit Vault(Identity identity);

  const Identity &identity() const { return m_identity; }
  std::int64_t revision() const { return m_revision; }

  /// Applies one answer of GET /sync; a full answer (since 0) replaces everything held.
  void apply(const nlohmann::json &answer, bool fullSync);

  const VaultCollection *collection(const std::string &id) const;
  const VaultItem *item(const std::string &id) const;
  const std::map<std::string, VaultCollection> &collections() const { return m_collections; }

  /// Every item, newest change first (the record's updated_at; the server's for damaged ones),
  /// ties by id: the page's list order.
  std::vector<const VaultItem *> entries() const;
  /// Every item by id, unordered for lists; cheaper than entries() when only matching.
  const std::map<std::string, VaultItem> &items() const { return m_items; }
  /// The list order of entries(): whether `a` comes before `b`.
  static bool listsBefore(const VaultItem *a, const VaultItem *b);

  /// The whole record of an item whose listing opened; throws CryptoError otherwise.
  SecretJson openRecord(const VaultItem &item) const;

private:
  /// True when the collection's key (or its absence) changed, so its items must be opened again.
  bool applyCollection(const nlohmann::json &resource);
  void openItem(VaultItem &item) const;

  Identity m_identity;
  std::int64_t m_revision = 0;
  std::map<std::string, VaultCollection> m_collections;
  std::map<std::string, VaultItem> m_items;
};

} // namespace coffermaster::cli
