#include "vault/item_store.h"

#include "storage/database.h"
#include "util/time_text.h"

namespace coffermaster::server {

using nlohmann::json;

StoredItem itemFromRow(const Statement &row) {
  StoredItem item;
  item.id = row.columnText(0);
  item.collectionId = row.columnText(1);
  item.revision = row.columnInt(2);
  item.keyVersion = row.columnInt(3);
  item.payloadKept = !row.columnIsNull(4);
  if (!row.columnIsNull(6)) item.deletedAt = row.columnInt(6);
  item.resource = {
      {"id", item.id},
      {"collection_id", item.collectionId},
      {"revision", item.revision},
      {"key_version", item.keyVersion},
      {"created_by", row.columnText(7)},
      {"updated_by", row.columnText(8)},
      {"created_at", formatTime(row.columnInt(9))},
      {"updated_at", formatTime(row.columnInt(10))},
      {"encrypted_payload", item.deleted() || !item.payloadKept
                                ? json(nullptr)
                                : json{{"v", 1}, {"n", row.columnText(4)}, {"c", row.columnText(5)}}},
      {"deleted", item.deleted()},
  };
  return item;
}

namespace {

/// Serialises the item as it now is into resource_json; every change ends with it.
void refreshResource(Database &db, const std::string &itemId) {
  auto row = db.prepare(std::string("SELECT ") + kItemColumns + " FROM items WHERE id = ?");
  row.bind(1, itemId);
  if (!row.step()) throw DatabaseError("the item " + itemId + " vanished inside its own change");
  const std::string text = itemFromRow(row).resource.dump();
  db.prepare("UPDATE items SET resource_json = ? WHERE id = ?").bind(1, text).bind(2, itemId).run();
}

} // namespace

std::optional<StoredItem> findItem(Database &db, const std::string &itemId) {
  auto row = db.prepare(std::string("SELECT ") + kItemColumns + " FROM items WHERE id = ?");
  row.bind(1, itemId);
  if (!row.step()) return std::nullopt;
  return itemFromRow(row);
}

bool itemIdTaken(Database &db, const std::string &itemId) {
  auto row = db.prepare("SELECT 1 FROM items WHERE id = ?");
  row.bind(1, itemId);
  return row.step();
}

void insertItem(Database &db, const std::string &collectionId, const ItemWrite &write) {
  db.prepare(
        "INSERT INTO items(id, collection_id, revision, key_version, payload_nonce, payload_ciphertext, created_by, "
        "updated_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind(1, write.id)
      .bind(2, collectionId)
      .bind(3, write.revision)
      .bind(4, write.keyVersion)
      .bind(5, write.payload["n"].get_ref<const std::string &>())
      .bind(6, write.payload["c"].get_ref<const std::string &>())
      .bind(7, write.userId)
      .bind(8, write.userId)
      .bind(9, write.nowMillis)
      .bind(10, write.nowMillis)
      .run();
  refreshResource(db, write.id);
}

void updateItem(Database &db, const ItemWrite &write) {
  db.prepare(
        "UPDATE items SET revision = ?, key_version = ?, payload_nonce = ?, payload_ciphertext = ?, updated_by = ?, "
        "updated_at = ? WHERE id = ?")
      .bind(1, write.revision)
      .bind(2, write.keyVersion)
      .bind(3, write.payload["n"].get_ref<const std::string &>())
      .bind(4, write.payload["c"].get_ref<const std::string &>())
      .bind(5, write.userId)
      .bind(6, write.nowMillis)
      .bind(7, write.id)
      .run();
  refreshResource(db, write.id);
}

void tombstoneItem(Database &db, const std::string &itemId, const std::string &userId, std::int64_t revision,
                   std::int64_t nowMillis) {
  db.prepare("UPDATE items SET revision = ?, deleted_at = ?, updated_by = ?, updated_at = ? WHERE id = ?")
      .bind(1, revision)
      .bind(2, nowMillis)
      .bind(3, userId)
      .bind(4, nowMillis)
      .bind(5, itemId)
      .run();
  refreshResource(db, itemId);
}

void restoreItem(Database &db, const std::string &itemId, const std::string &userId, std::int64_t revision,
                 std::int64_t nowMillis) {
  db.prepare("UPDATE items SET revision = ?, deleted_at = NULL, updated_by = ?, updated_at = ? WHERE id = ?")
      .bind(1, revision)
      .bind(2, userId)
      .bind(3, nowMillis)
      .bind(4, itemId)
      .run();
  refreshResource(db, itemId);
}

} // namespace coffermaster::server
