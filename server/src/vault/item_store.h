#pragma once
// Items and their tombstones. A deleted item keeps its row (and, for the restore window, its
// sealed payload) with `deleted_at` set; clients see it as a tombstone without payload.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

class Database;
class Statement;

struct StoredItem {
  std::string id;
  std::string collectionId;
  std::int64_t revision = 0;
  std::int64_t keyVersion = 0;
  std::optional<std::int64_t> deletedAt;
  bool payloadKept = false;
  nlohmann::json resource; ///< the item object as clients read it

  bool deleted() const { return deletedAt.has_value(); }
};

/// The columns that itemFromRow() reads, for SELECT statements over `items`. Every change also
/// stores the item's serialised form in `resource_json`, which sync sends without rebuilding it.
inline constexpr char kItemColumns[] =
    "id, collection_id, revision, key_version, payload_nonce, payload_ciphertext, deleted_at, created_by, updated_by, "
    "created_at, updated_at";
StoredItem itemFromRow(const Statement &row);

std::optional<StoredItem> findItem(Database &db, const std::string &itemId);
bool itemIdTaken(Database &db, const std::string &itemId);

struct ItemWrite {
  std::string id;
  std::int64_t keyVersion = 0;
  nlohmann::json payload; ///< a checked envelope {v, n, c}
  std::string userId;
  std::int64_t revision = 0;
  std::int64_t nowMillis = 0;
};

void insertItem(Database &db, const std::string &collectionId, const ItemWrite &write);
void updateItem(Database &db, const ItemWrite &write);
void tombstoneItem(Database &db, const std::string &itemId, const std::string &userId, std::int64_t revision,
                   std::int64_t nowMillis);
void restoreItem(Database &db, const std::string &itemId, const std::string &userId, std::int64_t revision,
                 std::int64_t nowMillis);

} // namespace coffermaster::server
