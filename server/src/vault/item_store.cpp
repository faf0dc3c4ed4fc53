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
  if (!row.columnIsNull(5)) item.deletedAt = row.columnInt(5);
  item.resource = {
      {"id", item.id},
      {"collection_id", item.collectionId},
      {"revision", item.revision},
      {"key_version", item.keyVersion},
      {"created_by", row.columnText(6)},
      {"updated_by", row.columnText(7)},
      {"created_at", formatTime(row.columnInt(8))},
      {"updated_at", formatTime(row.columnInt(9))},
      {"encrypted_payload", item.deleted() || !item.payloadKept ? json(nullptr) : json::parse(row.columnText(4))},
      {"deleted", item.deleted()},
  };
  return item;
}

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
        "INSERT INTO items(id, collection_id, revision, key_version, encrypted_payload, created_by, updated_by, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind(1, write.id)
      .bind(2, collectionId)
      .bind(3, write.revision)
      .bind(4, write.keyVersion)
      .bind(5, write.payload.dump())
      .bind(6, write.userId)
      .bind(7, write.userId)
      .bind(8, write.nowMillis)
      .bind(9, write.nowMillis)
      .run();
}

void updateItem(Database &db, const ItemWrite &write) {
  db.prepare(
        "UPDATE items SET revision = ?, key_version = ?, encrypted_payload = ?, updated_by = ?, updated_at = ? "
        "WHERE id = ?")
      .bind(1, write.revision)
      .bind(2, write.keyVersion)
      .bind(3, write.payload.dump())
      .bind(4, write.userId)
      .bind(5, write.nowMillis)
      .bind(6, write.id)
      .run();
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
}

void restoreItem(Database &db, const std::string &itemId, const std::string &userId, std::int64_t revision,
                 std::int64_t nowMillis) {
  db.prepare("UPDATE items SET revision = ?, deleted_at = NULL, updated_by = ?, updated_at = ? WHERE id = ?")
      .bind(1, revision)
      .bind(2, userId)
      .bind(3, nowMillis)
      .bind(4, itemId)
      .run();
}

} // namespace coffermaster::server
