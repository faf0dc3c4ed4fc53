/*
 * Writes membership changes for a shared collection inside the caller's transaction. Each public
 * change runs an insert, update or delete on memberships, wrapped_keys or departures, and then
 * touchCollection sets the collection's revision and updated_at to the change's values. Adding a
 * member inserts a row as active, with active_since set to the revision, or as pending, with a
 * null active_since, and clears any departure record. Removal deletes the membership, records a
 * departure and can flag the collection for key rotation. grantMember turns a pending member into
 * an active one that holds a key.
 */
#include "sharing/member_store.h"

#include "storage/database.h"

namespace coffermaster::server {

namespace {

// The status column holds the text 'active' or 'pending'. active_since holds the change's revision
// only for an active member; for a pending member it stays null until grantMember fills it.
void insertMembership(Database &db, const std::string &collectionId, const std::string &userId,
                      const std::string &role, bool active, const MembershipChange &change) {
  auto statement = db.prepare(
      "INSERT INTO memberships(collection_id, user_id, role, status, active_since, created_at) VALUES (?, ?, ?, ?, ?, ?)");
  statement.bind(1, collectionId).bind(2, userId).bind(3, role).bind(4, active ? "active" : "pending");
  if (active) {
    statement.bind(5, change.revision);
  } else {
    statement.bindNull(5);
  }
  statement.bind(6, change.nowMillis).run();
  // Someone who comes back is no longer among those who lost the collection.
  db.prepare("DELETE FROM departures WHERE user_id = ? AND collection_id = ?").bind(1, userId).bind(2, collectionId).run();
  // This already stamps the collection, so addActiveMember and addPendingMember do not call
  // touchCollection again.
  touchCollection(db, collectionId, change);
}

// The key version is read from the collection row itself, so the key is stored for whatever
// version is current. If no collection has this id, the SELECT yields no row and nothing is
// inserted. Storing again for the same user and version replaces the wrapped key instead of
// failing.
void storeWrappedKey(Database &db, const std::string &collectionId, const std::string &userId,
                     const nlohmann::json &wrappedKey) {
  db.prepare(
        "INSERT INTO wrapped_keys(collection_id, user_id, key_version, wrapped_key) "
        "SELECT id, ?, key_version, ? FROM collections WHERE id = ? "
        "ON CONFLICT(collection_id, user_id, key_version) DO UPDATE SET wrapped_key = excluded.wrapped_key")
      .bind(1, userId)
      .bind(2, wrappedKey.dump())
      .bind(3, collectionId)
      .run();
}

} // namespace

// Runs without any check: an unknown id updates no row.
void touchCollection(Database &db, const std::string &collectionId, const MembershipChange &change) {
  db.prepare("UPDATE collections SET revision = ?, updated_at = ? WHERE id = ?")
      .bind(1, change.revision)
      .bind(2, change.nowMillis)
      .bind(3, collectionId)
      .run();
}

// The membership row is written before the key, which the existing note on removeMember ties to
// the membership through ON DELETE CASCADE.
void addActiveMember(Database &db, const std::string &collectionId, const std::string &userId, const std::string &role,
                     const nlohmann::json &wrappedKey, const MembershipChange &change) {
  insertMembership(db, collectionId, userId, role, true, change);
  storeWrappedKey(db, collectionId, userId, wrappedKey);
}

void addPendingMember(Database &db, const std::string &collectionId, const std::string &userId, const std::string &role,
                      const MembershipChange &change) {
  insertMembership(db, collectionId, userId, role, false, change);
}

// A user without a membership changes no row, yet the collection's revision is still raised.
void setMemberRole(Database &db, const std::string &collectionId, const std::string &userId, const std::string &role,
                   const MembershipChange &change) {
  db.prepare("UPDATE memberships SET role = ? WHERE collection_id = ? AND user_id = ?")
      .bind(1, role)
      .bind(2, collectionId)
      .bind(3, userId)
      .run();
  touchCollection(db, collectionId, change);
}

void removeMember(Database &db, const std::string &collectionId, const std::string &userId,
                  const MembershipChange &change) {
  // The key check runs before the delete, because the cascade removes every wrapped key of the
  // member and a later check would find none.
  auto held = db.prepare("SELECT 1 FROM wrapped_keys WHERE collection_id = ? AND user_id = ? LIMIT 1");
  held.bind(1, collectionId).bind(2, userId);
  const bool couldRead = held.step();
  // Wrapped keys go with the membership (ON DELETE CASCADE).
  db.prepare("DELETE FROM memberships WHERE collection_id = ? AND user_id = ?").bind(1, collectionId).bind(2, userId).run();
  // There is one departure row per user and collection: leaving again overwrites its revision and
  // time. insertMembership deletes the row when the user rejoins.
  db.prepare(
        "INSERT INTO departures(user_id, collection_id, revision, departed_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(user_id, collection_id) DO UPDATE SET revision = excluded.revision, "
        "departed_at = excluded.departed_at")
      .bind(1, userId)
      .bind(2, collectionId)
      .bind(3, change.revision)
      .bind(4, change.nowMillis)
      .run();
  // A pending member who never held a key leaves without flagging the collection for rotation.
  if (couldRead) {
    db.prepare("UPDATE collections SET needs_key_rotation = 1 WHERE id = ?").bind(1, collectionId).run();
  }
  touchCollection(db, collectionId, change);
}

// The key is stored first, for the collection's current version. The UPDATE changes only status
// and active_since, so the member keeps its role.
void grantMember(Database &db, const std::string &collectionId, const std::string &userId,
                 const nlohmann::json &wrappedKey, const MembershipChange &change) {
  storeWrappedKey(db, collectionId, userId, wrappedKey);
  db.prepare("UPDATE memberships SET status = 'active', active_since = ? WHERE collection_id = ? AND user_id = ?")
      .bind(1, change.revision)
      .bind(2, collectionId)
      .bind(3, userId)
      .run();
  touchCollection(db, collectionId, change);
}

// count(*) always yields exactly one row, so the result of step() is not checked. An unknown
// collection gives 0.
std::int64_t activeOwnerCount(Database &db, const std::string &collectionId) {
  auto count = db.prepare(
      "SELECT count(*) FROM memberships WHERE collection_id = ? AND role = 'owner' AND status = 'active'");
  count.bind(1, collectionId);
  count.step();
  return count.columnInt(0);
}

} // namespace coffermaster::server
