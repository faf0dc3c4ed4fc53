/*
 * Holds the local vault, collections and items keyed by id, and keeps it current from sync
 * answers. apply removes, upserts and reopens in a fixed order; applyCollection unwraps each
 * collection key with the identity's key pair and reads its name, and openItem decrypts an item
 * with its collection's key into a listing or a damage code. Items of an answer are opened only
 * after that answer's collections are applied, so their current keys are in place.
 */
#include "vault/vault.h"

#include <algorithm>
#include <set>

#include <sodium.h>

#include "crypto/envelope.h"
#include "vault/collection_metadata.h"
#include "vault/entry_record.h"

namespace coffermaster::cli {

namespace {

// Placeholder names for collections without readable metadata; their kind is not Ok, so lookup by
// name skips them.
constexpr std::string_view kPendingName = "(shared collection, access pending)";
constexpr std::string_view kDamagedName = "(collection cannot be read)";

std::string textOf(const nlohmann::json &object, const char *name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Either a true deleted flag or a missing or null payload marks the item as removed.
bool isTombstone(const nlohmann::json &item) {
  const auto deleted = item.find("deleted");
  const auto payload = item.find("encrypted_payload");
  return (deleted != item.end() && deleted->is_boolean() && deleted->get<bool>()) || payload == item.end() || payload->is_null();
}

SecretVector<SecretString> textsOf(const SecretJson &list) {
  SecretVector<SecretString> texts;
  for (const auto &element : list) texts.push_back(element.get<SecretString>());
  return texts;
}

EntryListing listingOf(const SecretJson &record) {
  EntryListing listing;
  // type, title and updated_at are text here because parseEntryRecord refuses records without
  // them.
  listing.type = record["type"].get<SecretString>();
  listing.title = record["title"].get<SecretString>();
  if (record["username"].is_string()) listing.username = record["username"].get<SecretString>();
  listing.urls = textsOf(record["urls"]);
  listing.tags = textsOf(record["tags"]);
  listing.hasTotp = record["totp"].is_object();
  listing.updatedAt = record["updated_at"].get<SecretString>();
  return listing;
}

} // namespace

Vault::Vault(Identity identity) : m_identity(std::move(identity)) {}

const VaultCollection *Vault::collection(const std::string &id) const {
  const auto found = m_collections.find(id);
  return found == m_collections.end() ? nullptr : &found->second;
}

const VaultItem *Vault::item(const std::string &id) const {
  const auto found = m_items.find(id);
  return found == m_items.end() ? nullptr : &found->second;
}

bool Vault::applyCollection(const nlohmann::json &resource) {
  VaultCollection collection;
  collection.id = textOf(resource, "id");
  collection.keyVersion = resource.value("key_version", std::int64_t{0});
  collection.isPersonal = resource.value("is_personal", false);
  collection.myRole = textOf(resource, "my_role");
  const auto wrapped = resource.find("my_wrapped_key");
  // Only an active membership with a wrapped key can be opened; anything else is Pending with no
  // key.
  const bool keyedForMe = textOf(resource, "my_status") == "active" && wrapped != resource.end() && !wrapped->is_null();
  if (!keyedForMe) {
    collection.kind = CollectionKind::Pending;
    collection.name = secretString(kPendingName);
  } else {
    try {
      collection.key = unwrapKey(*wrapped, m_identity.publicKey, m_identity.privateKey);
      collection.name = openCollectionMetadata(collection.key, resource.value("encrypted_metadata", nlohmann::json()), collection.id).name;
      collection.kind = CollectionKind::Ok;
    } catch (const CryptoError &) {
      collection.key.clear();
      collection.kind = CollectionKind::Damaged;
      collection.name = secretString(kDamagedName);
    }
  }
  // The previous state is read before insert_or_assign replaces it. It counts as unchanged only
  // when kind and key bytes match: a first sighting returns true, and Pending after Pending (two
  // empty keys) returns false.
  const VaultCollection *before = this->collection(collection.id);
  const bool sameKey = before != nullptr && before->kind == collection.kind && before->key.size() == collection.key.size() &&
                       sodium_memcmp(before->key.data(), collection.key.data(), collection.key.size()) == 0;
  m_collections.insert_or_assign(collection.id, std::move(collection));
  return !sameKey;
}

void Vault::openItem(VaultItem &item) const {
  // Both results are cleared first, so a reopened item never keeps an old listing beside a new
  // damage code.
  item.listing.reset();
  item.damage.reset();
  const VaultCollection *owner = collection(item.collectionId);
  // A missing, pending or damaged owner gives DecryptFailed without trying to decrypt.
  if (owner == nullptr || owner->kind != CollectionKind::Ok) {
    item.damage = CryptoErrorCode::DecryptFailed;
    return;
  }
  try {
    item.listing = listingOf(openEntry(owner->key, item.payload, item.id, item.collectionId));
  } catch (const CryptoError &error) {
    item.damage = error.code();
  }
}

void Vault::apply(const nlohmann::json &answer, bool fullSync) {
  if (fullSync) {
    // A full sync starts from nothing, so anything the answer omits is gone.
    m_collections.clear();
    m_items.clear();
  }
  std::set<std::string> rekeyed;
  for (const auto &id : answer.value("removed_collection_ids", nlohmann::json::array())) {
    const auto collectionId = id.get<std::string>();
    m_collections.erase(collectionId);
    // Items of a removed collection go with it.
    std::erase_if(m_items, [&](const auto &entry) { return entry.second.collectionId == collectionId; });
  }
  for (const auto &resource : answer.value("collections", nlohmann::json::array())) {
    if (applyCollection(resource)) rekeyed.insert(textOf(resource, "id"));
  }
  for (const auto &id : answer.value("full_collection_ids", nlohmann::json::array())) {
    const auto collectionId = id.get<std::string>();
    // A collection sent in full has its items dropped first, so the items of this answer become
    // its whole content.
    std::erase_if(m_items, [&](const auto &entry) { return entry.second.collectionId == collectionId; });
  }
  std::set<std::string> opened;
  for (const auto &resource : answer.value("items", nlohmann::json::array())) {
    const std::string id = textOf(resource, "id");
    if (isTombstone(resource)) {
      m_items.erase(id);
      continue;
    }
    VaultItem item{id, textOf(resource, "collection_id"), resource.value("revision", std::int64_t{0}),
                   textOf(resource, "updated_at"), resource["encrypted_payload"], std::nullopt, std::nullopt};
    openItem(item);
    m_items.insert_or_assign(id, std::move(item));
    opened.insert(id);
  }
  // A collection that changed may come with another key (a rotation) or none (access ended):
  // what it holds is opened again with what the collection has now.
  for (auto &[id, item] : m_items) {
    // Items in this answer were already opened with the current key, so only the others are
    // reopened.
    if (rekeyed.contains(item.collectionId) && !opened.contains(id)) openItem(item);
  }
  // The revision stays as it was when the answer carries none.
  m_revision = answer.value("revision", m_revision);
}

bool Vault::listsBefore(const VaultItem *a, const VaultItem *b) {
  const auto changedAt = [](const VaultItem *item) {
    // Uses the decrypted updated_at when the item opened, else the server's; the larger text comes
    // first and equal times fall back to id order, giving sort a strict ordering.
    return item->listing ? view(item->listing->updatedAt) : std::string_view(item->serverUpdatedAt);
  };
  const auto first = changedAt(a);
  const auto second = changedAt(b);
  return first != second ? first > second : a->id < b->id;
}

std::vector<const VaultItem *> Vault::entries() const {
  std::vector<const VaultItem *> sorted;
  sorted.reserve(m_items.size());
  for (const auto &[id, item] : m_items) sorted.push_back(&item);
  std::sort(sorted.begin(), sorted.end(), listsBefore);
  return sorted;
}

SecretJson Vault::openRecord(const VaultItem &item) const {
  const VaultCollection *owner = collection(item.collectionId);
  // Decrypts the full record again, since the listing holds only some fields; fails like openItem
  // when the owner has no usable key.
  if (owner == nullptr || owner->kind != CollectionKind::Ok) throw CryptoError(CryptoErrorCode::DecryptFailed);
  return openEntry(owner->key, item.payload, item.id, item.collectionId);
}

} // namespace coffermaster::cli
