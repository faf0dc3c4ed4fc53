/*
 * Reads, checks and applies the rotation of a collection's key. readKeyRotation turns the request
 * body into a KeyRotation. checkRotation compares it with the active memberships and live items in
 * the database. applyRotation writes the new key version, wrapped keys and re-sealed items into
 * the caller's Database.
 */
#include "sharing/key_rotation.h"

#include <set>
#include <unordered_map>

#include "storage/database.h"
#include "validation/body_reader.h"
#include "vault/item_store.h"
#include "vault/vault_errors.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

constexpr std::int64_t kMaxNumber = 9007199254740991;

/// The elements of an array member, or nothing after recording the fault.
const json *arrayMember(const json &body, const char *name, ValidationErrors &errors) {
  // Records a fault under the member's own name and yields nothing, so the caller skips that list.
  if (!body.contains(name)) {
    errors.add(name, "required", json::array(), "is required");
    return nullptr;
  }
  if (!body[name].is_array()) {
    errors.add(name, "array", json::array(), "must be a list");
    return nullptr;
  }
  return &body[name];
}

ApiError rotationSetMismatch() {
  return ApiError{409, "rotation_set_mismatch", "The members of the collection have changed.", nullptr};
}

} // namespace

std::optional<KeyRotation> readKeyRotation(const json &body, ValidationErrors &errors) {
  BodyReader reader(body, errors);
  KeyRotation rotation;
  const auto version = reader.integer("current_key_version", 1, kMaxNumber);
  const auto metadata = reader.envelope("encrypted_metadata");
  if (const json *members = arrayMember(body, "members", errors)) {
    // Every entry is read even after a fault, so all bad entries are reported together under
    // prefixes such as members.2.
    for (std::size_t index = 0; index < members->size(); ++index) {
      BodyReader member((*members)[index], errors, "members." + std::to_string(index));
      auto userId = member.uuid("user_id");
      auto wrappedKey = member.wrappedKey("wrapped_key");
      if (userId && wrappedKey) rotation.members.push_back({std::move(*userId), std::move(*wrappedKey)});
    }
  }
  if (const json *items = arrayMember(body, "items", errors)) {
    rotation.items.reserve(items->size());
    for (std::size_t index = 0; index < items->size(); ++index) {
      BodyReader item((*items)[index], errors, "items." + std::to_string(index));
      auto id = item.uuid("id");
      const auto expected = item.integer("expected_revision", 0, kMaxNumber);
      auto payload = item.envelope("encrypted_payload", kMaxItemCiphertextChars);
      if (id && expected && payload) rotation.items.push_back({std::move(*id), *expected, std::move(*payload)});
    }
  }
  // Any fault drops the whole rotation; the dereferences below rely on each empty read having
  // recorded one.
  if (!errors.empty()) return std::nullopt;
  rotation.currentKeyVersion = *version;
  rotation.metadata = *metadata;
  return rotation;
}

std::optional<ApiError> checkRotation(Database &db, const std::string &collectionId, const KeyRotation &rotation) {
  std::set<std::string> active;
  auto members = db.prepare("SELECT user_id FROM memberships WHERE collection_id = ? AND status = 'active'");
  members.bind(1, collectionId);
  while (members.step()) active.insert(members.columnText(0));
  std::set<std::string> sent;
  for (const auto &member : rotation.members) sent.insert(member.userId);
  // A duplicate user id shrinks the set: members a, a, b give {a, b}, size 2 against 3, and the
  // request is refused. The sent ids must equal the active members exactly, so pending members are
  // left out.
  if (sent.size() != rotation.members.size() || sent != active) return rotationSetMismatch();

  std::unordered_map<std::string, std::int64_t> live;
  auto items = db.prepare("SELECT id, revision FROM items WHERE collection_id = ? AND deleted_at IS NULL");
  items.bind(1, collectionId);
  while (items.step()) live.emplace(items.columnText(0), items.columnInt(1));
  for (const auto &item : rotation.items) {
    const auto found = live.find(item.id);
    if (found == live.end()) {
      // Deleted, moved or never here: the client's picture of the collection is out of date.
      const auto stored = findItem(db, item.id);
      // The stored item is returned only when it belongs to this collection; otherwise the
      // conflict carries null.
      return revisionConflict(stored && stored->collectionId == collectionId ? stored->resource : json(nullptr));
    }
    // The item is in live, so findItem is expected to find it.
    if (found->second != item.expectedRevision) return revisionConflict(findItem(db, item.id)->resource);
    live.erase(found); // a second mention of the same item no longer finds it
  }
  // A live item the request left out; which one is reported depends on the hash map's order.
  if (!live.empty()) return revisionConflict(findItem(db, live.begin()->first)->resource);
  return std::nullopt;
}

void applyRotation(Database &db, const std::string &collectionId, const KeyRotation &rotation,
                   const std::string &userId, std::int64_t revision, std::int64_t nowMillis) {
  // For example, current version 3 stores everything at version 4.
  const std::int64_t newVersion = rotation.currentKeyVersion + 1;
  db.prepare(
        "UPDATE collections SET key_version = ?, encrypted_metadata = ?, needs_key_rotation = 0, revision = ?, "
        "updated_at = ? WHERE id = ?")
      .bind(1, newVersion)
      .bind(2, rotation.metadata.dump())
      .bind(3, revision)
      .bind(4, nowMillis)
      .bind(5, collectionId)
      .run();
  // Only inserts rows at the new version; rows of older versions are left as they are.
  for (const auto &member : rotation.members) {
    db.prepare("INSERT INTO wrapped_keys(collection_id, user_id, key_version, wrapped_key) VALUES (?, ?, ?, ?)")
        .bind(1, collectionId)
        .bind(2, member.userId)
        .bind(3, newVersion)
        .bind(4, member.wrappedKey.dump())
        .run();
  }
  // Pending members lose their wrapped keys at every version, so a grant must be issued for them
  // again.
  db.prepare(
        "DELETE FROM wrapped_keys WHERE collection_id = ? AND user_id IN "
        "(SELECT user_id FROM memberships WHERE collection_id = ? AND status = 'pending')")
      .bind(1, collectionId)
      .bind(2, collectionId)
      .run();
  for (const auto &item : rotation.items) {
    // Every item is stored with the new key version and the same revision and time as the
    // collection.
    updateItem(db, {item.id, newVersion, item.payload, userId, revision, nowMillis});
  }
}

} // namespace coffermaster::server
