/*
 * Keeps each item row's client-facing JSON (`resource_json`) in step with its indexed columns.
 * insertItem writes a fresh resource. updateItem, tombstoneItem and restoreItem each read the row
 * through findItem, rebuild the resource with changedResource, set the matching fields and write
 * them back through store. The sealed payload moves between the resource and the `kept_payload`
 * column: tombstoneItem copies it out as JSON text and nulls it in the resource, and restoreItem
 * parses it back in. Callers supply the revision and clock value, and the modifying functions
 * dereference findItem's result, so the row must already exist.
 */
#include "vault/item_store.h"

#include "storage/database.h"
#include "util/time_text.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

// The stamp the three modifying paths share: who changed the item, under which server revision,
// and when.
struct Change {
  std::string userId;
  std::int64_t revision;
  std::int64_t nowMillis;
};

/// The new resource of an existing item after a change by `change.userId`.
json changedResource(const json &before, std::int64_t keyVersion, json payload, const Change &change) {
  // Starts from the previous resource, so id, collection_id, created_by and created_at carry over
  // untouched and only the fields set below change.
  json resource = before;
  resource["revision"] = change.revision;
  resource["key_version"] = keyVersion;
  resource["updated_by"] = change.userId;
  resource["updated_at"] = formatTime(change.nowMillis);
  // Deletion is read off the payload alone: tombstoneItem passes nullptr, giving deleted true and
  // a JSON null payload, while update and restore pass an envelope. This must run before the move
  // on the next line empties `payload`.
  resource["deleted"] = payload.is_null();
  resource["encrypted_payload"] = std::move(payload);
  return resource;
}

// Rewrites every mutable column and the serialised resource in one UPDATE, so the columns and
// resource_json cannot drift apart; updateItem and restoreItem pass nullopt for keptPayload,
// tombstoneItem passes the saved envelope text.
void store(Database &db, const StoredItem &item, const std::optional<std::string> &keptPayload) {
  auto statement = db.prepare(
      "UPDATE items SET revision = ?, key_version = ?, deleted_at = ?, kept_payload = ?, resource_json = ? "
      "WHERE id = ?");
  statement.bind(1, item.revision).bind(2, item.keyVersion);
  // deleted_at stays NULL for live items, which is what the retention queries filter on.
  if (item.deletedAt) {
    statement.bind(3, *item.deletedAt);
  } else {
    statement.bindNull(3);
  }
  statement.bindOptional(4, keptPayload).bind(5, item.resource.dump()).bind(6, item.id).run();
}

// Gives nullopt when no row matches, otherwise whatever columnOptionalText yields for
// kept_payload; restoreItem treats an empty result as having nothing to restore.
std::optional<std::string> keptPayload(Database &db, const std::string &itemId) {
  auto kept = db.prepare("SELECT kept_payload FROM items WHERE id = ?");
  kept.bind(1, itemId);
  if (!kept.step()) return std::nullopt;
  return kept.columnOptionalText(0);
}

} // namespace

std::optional<StoredItem> findItem(Database &db, const std::string &itemId) {
  auto row = db.prepare(
      "SELECT id, collection_id, revision, key_version, deleted_at, kept_payload IS NOT NULL, resource_json "
      "FROM items WHERE id = ?");
  row.bind(1, itemId);
  if (!row.step()) return std::nullopt;
  // Column 5 is the expression `kept_payload IS NOT NULL`, so only whether a payload is kept is
  // loaded, never its sealed text; deletedAt starts empty here.
  StoredItem item{row.columnText(0), row.columnText(1), row.columnInt(2), row.columnInt(3), std::nullopt,
                  row.columnInt(5) != 0, json::parse(row.columnText(6))};
  // Filled only for tombstones, so StoredItem::deleted() follows the NULL state of deleted_at.
  if (!row.columnIsNull(4)) item.deletedAt = row.columnInt(4);
  return item;
}

// A pure existence check: tombstones keep their rows, so a deleted item's id still counts as
// taken.
bool itemIdTaken(Database &db, const std::string &itemId) {
  auto row = db.prepare("SELECT 1 FROM items WHERE id = ?");
  row.bind(1, itemId);
  return row.step();
}

// A new item has equal created and updated stamps and deleted false; deleted_at and kept_payload
// are not in the INSERT and take whatever the schema gives them.
void insertItem(Database &db, const std::string &collectionId, const ItemWrite &write) {
  const std::string now = formatTime(write.nowMillis);
  const json resource{
      {"id", write.id},           {"collection_id", collectionId},   {"revision", write.revision},
      {"key_version", write.keyVersion}, {"created_by", write.userId}, {"updated_by", write.userId},
      {"created_at", now},        {"updated_at", now},               {"encrypted_payload", write.payload},
      {"deleted", false},
  };
  db.prepare("INSERT INTO items(id, collection_id, revision, key_version, resource_json) VALUES (?, ?, ?, ?, ?)")
      .bind(1, write.id)
      .bind(2, collectionId)
      .bind(3, write.revision)
      .bind(4, write.keyVersion)
      .bind(5, resource.dump())
      .run();
}

void updateItem(Database &db, const ItemWrite &write) {
  // Dereferences without checking, so the row must exist; the header also asks that it be live.
  StoredItem item = *findItem(db, write.id);
  item.resource = changedResource(item.resource, write.keyVersion, write.payload,
                                  {write.userId, write.revision, write.nowMillis});
  item.revision = write.revision;
  item.keyVersion = write.keyVersion;
  store(db, item, std::nullopt);
}

void tombstoneItem(Database &db, const std::string &itemId, const std::string &userId, std::int64_t revision,
                   std::int64_t nowMillis) {
  StoredItem item = *findItem(db, itemId);
  // Captured as text before changedResource replaces the payload with null; restoreItem turns it
  // back into JSON with json::parse.
  const std::string kept = item.resource["encrypted_payload"].dump();
  // The key version stays as it was, because deleting re-encrypts nothing.
  item.resource = changedResource(item.resource, item.keyVersion, nullptr, {userId, revision, nowMillis});
  item.revision = revision;
  // Sets deleted_at to now, which starts both the restore window and the retention period used by
  // applyRetention.
  item.deletedAt = nowMillis;
  store(db, item, kept);
}

void restoreItem(Database &db, const std::string &itemId, const std::string &userId, std::int64_t revision,
                 std::int64_t nowMillis) {
  StoredItem item = *findItem(db, itemId);
  const auto kept = keptPayload(db, itemId);
  // Once retention has cleared kept_payload the item can no longer be restored, and this throws
  // instead of writing an item without a payload.
  if (!kept) throw DatabaseError("the item " + itemId + " has no kept payload");
  item.resource = changedResource(item.resource, item.keyVersion, json::parse(*kept), {userId, revision, nowMillis});
  item.revision = revision;
  // Clearing deletedAt makes store write deleted_at as NULL, and the nullopt passed to store goes
  // to kept_payload.
  item.deletedAt.reset();
  store(db, item, std::nullopt);
}

} // namespace coffermaster::server
