/*
 * SQL helpers for collections and what hangs off them: memberships, wrapped keys per key version,
 * departures and items. Metadata and wrapped keys are stored as dumped JSON text and parsed back
 * by collectionJson. Revision and timestamps come from the caller, so the statements of one change
 * can share them.
 */
#include "vault/collection_store.h"

#include "storage/database.h"
#include "util/time_text.h"

namespace coffermaster::server {

using nlohmann::json;

bool collectionExists(Database &db, const std::string &collectionId) {
  auto statement = db.prepare("SELECT 1 FROM collections WHERE id = ?");
  statement.bind(1, collectionId);
  return statement.step();
}

std::optional<Membership> findMembership(Database &db, const std::string &collectionId, const std::string &userId) {
  auto statement = db.prepare(
      "SELECT m.role, m.status, c.key_version, c.personal_owner_id IS NOT NULL FROM memberships m "
      "JOIN collections c ON c.id = m.collection_id WHERE m.collection_id = ? AND m.user_id = ?");
  statement.bind(1, collectionId).bind(2, userId);
  // No membership row, even for an existing collection, gives nullopt; the key version read is the
  // collection's, not the member's.
  if (!statement.step()) return std::nullopt;
  // personal comes only from personal_owner_id being set.
  return Membership{statement.columnText(0), statement.columnText(1), statement.columnInt(2),
                    statement.columnInt(3) != 0};
}

// Runs four statements in order: the collection row, the owner's active membership, the owner's
// wrapped key and the removal of a departure. The callers shown run them inside one transaction.
void insertCollection(Database &db, const NewCollection &collection, std::int64_t revision, std::int64_t nowMillis) {
  // personal_owner_id is set only for a personal collection and is NULL otherwise; that column
  // alone decides is_personal when the collection is read.
  db.prepare(
        "INSERT INTO collections(id, personal_owner_id, key_version, encrypted_metadata, revision, created_at, "
        "updated_at) VALUES (?, ?, 1, ?, ?, ?, ?)")
      .bind(1, collection.id)
      .bindOptional(2, collection.personal ? std::optional(collection.ownerId) : std::nullopt)
      .bind(3, collection.encryptedMetadata.dump())
      .bind(4, revision)
      .bind(5, nowMillis)
      .bind(6, nowMillis)
      .run();
  // active_since takes the revision, not the time, so the membership starts at the change that
  // made it.
  db.prepare(
        "INSERT INTO memberships(collection_id, user_id, role, status, active_since, created_at) "
        "VALUES (?, ?, 'owner', 'active', ?, ?)")
      .bind(1, collection.id)
      .bind(2, collection.ownerId)
      .bind(3, revision)
      .bind(4, nowMillis)
      .run();
  // The key is stored at version 1, the version the collection row starts at, so collectionJson
  // finds it as my_wrapped_key.
  db.prepare("INSERT INTO wrapped_keys(collection_id, user_id, key_version, wrapped_key) VALUES (?, ?, 1, ?)")
      .bind(1, collection.id)
      .bind(2, collection.ownerId)
      .bind(3, collection.ownerWrappedKey.dump())
      .run();
  // A user who comes back to a collection no longer has it among the lost ones.
  db.prepare("DELETE FROM departures WHERE user_id = ? AND collection_id = ?")
      .bind(1, collection.ownerId)
      .bind(2, collection.id)
      .run();
}

void updateCollectionMetadata(Database &db, const std::string &collectionId, const json &metadata,
                              std::int64_t revision, std::int64_t nowMillis) {
  db.prepare("UPDATE collections SET encrypted_metadata = ?, revision = ?, updated_at = ? WHERE id = ?")
      .bind(1, metadata.dump())
      .bind(2, revision)
      .bind(3, nowMillis)
      .bind(4, collectionId)
      .run();
}

void deleteCollection(Database &db, const std::string &collectionId, std::int64_t revision, std::int64_t nowMillis) {
  // Departures must be written first, because deleting the collection removes the memberships this
  // SELECT reads. Every member, pending included, gets one; an earlier departure of the same pair
  // is overwritten with the new revision and time.
  db.prepare(
        "INSERT INTO departures(user_id, collection_id, revision, departed_at) "
        "SELECT user_id, collection_id, ?, ? FROM memberships WHERE collection_id = ? "
        "ON CONFLICT(user_id, collection_id) DO UPDATE SET revision = excluded.revision, "
        "departed_at = excluded.departed_at")
      .bind(1, revision)
      .bind(2, nowMillis)
      .bind(3, collectionId)
      .run();
  // Items, memberships and wrapped keys go with it (ON DELETE CASCADE).
  db.prepare("DELETE FROM collections WHERE id = ?").bind(1, collectionId).run();
}

json collectionJson(Database &db, const std::string &collectionId, const std::string &viewerId) {
  // The inner join on the viewer's membership gives null for a non-member. The wrapped key joins
  // only for an active viewer at the collection's current key version, so a pending member or a
  // stale key yields null. item_count skips tombstoned items.
  auto row = db.prepare(
      "SELECT c.id, c.key_version, c.needs_key_rotation, c.personal_owner_id IS NOT NULL, c.revision, "
      "c.encrypted_metadata, c.created_at, c.updated_at, "
      "(SELECT count(*) FROM items i WHERE i.collection_id = c.id AND i.deleted_at IS NULL), "
      "m.role, m.status, w.wrapped_key "
      "FROM collections c JOIN memberships m ON m.collection_id = c.id AND m.user_id = ? "
      "LEFT JOIN wrapped_keys w ON w.collection_id = c.id AND w.user_id = m.user_id "
      "AND w.key_version = c.key_version AND m.status = 'active' "
      "WHERE c.id = ?");
  row.bind(1, viewerId).bind(2, collectionId);
  if (!row.step()) return nullptr;
  // Times are stored as milliseconds and formatted for output; the metadata text is parsed back
  // into JSON.
  json collection{
      {"id", row.columnText(0)},
      {"key_version", row.columnInt(1)},
      {"needs_key_rotation", row.columnInt(2) != 0},
      {"is_personal", row.columnInt(3) != 0},
      {"revision", row.columnInt(4)},
      {"encrypted_metadata", json::parse(row.columnText(5))},
      {"created_at", formatTime(row.columnInt(6))},
      {"updated_at", formatTime(row.columnInt(7))},
      {"item_count", row.columnInt(8)},
      {"my_role", row.columnText(9)},
      {"my_status", row.columnText(10)},
      {"my_wrapped_key", row.columnIsNull(11) ? json(nullptr) : json::parse(row.columnText(11))},
  };
  json members = json::array();
  // Every member is listed, pending included, in the order their memberships were created, with
  // ties broken by user id so the order is stable.
  auto memberRows = db.prepare(
      "SELECT m.user_id, u.name, u.email, u.public_key, m.role, m.status, u.color FROM memberships m "
      "JOIN users u ON u.id = m.user_id WHERE m.collection_id = ? ORDER BY m.created_at, m.user_id");
  memberRows.bind(1, collectionId);
  while (memberRows.step()) {
    const auto color = memberRows.columnOptionalText(6);
    members.push_back({{"user_id", memberRows.columnText(0)},
                       {"name", memberRows.columnText(1)},
                       {"email", memberRows.columnText(2)},
                       {"public_key", memberRows.columnText(3)},
                       {"role", memberRows.columnText(4)},
                       {"status", memberRows.columnText(5)},
                       {"color", color ? json(*color) : json(nullptr)}});
  }
  collection["members"] = std::move(members);
  return collection;
}

std::vector<std::string> collectionIdsOf(Database &db, const std::string &userId) {
  std::vector<std::string> ids;
  // Ordered by id, so the listing does not depend on insertion order.
  auto rows = db.prepare("SELECT collection_id FROM memberships WHERE user_id = ? ORDER BY collection_id");
  rows.bind(1, userId);
  while (rows.step()) ids.push_back(rows.columnText(0));
  return ids;
}

} // namespace coffermaster::server
