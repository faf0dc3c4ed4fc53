#pragma once
// Items and their tombstones. Each row keeps the item as clients read it, serialised once at its
// change (`resource_json`), so that a full sync sends stored texts instead of rebuilding them.
// A deleted item keeps its row as a tombstone without payload; its sealed payload moves to
// `kept_payload` for the restore window.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

class Database;

struct StoredItem {
  std::string id;
  std::string collectionId;
  std::int64_t revision = 0;
  std::int64_t keyVersion = 0;
  std::optional<std::int64_t> deletedAt;
  bool payloadKept = false; ///< a tombstone that can still be restored
  nlohmann::json resource;  ///< the item object as clients read it

  bool deleted() const { return deletedAt.has_value(); }
};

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
/// The item must exist and be live.
void updateItem(Database &db, const ItemWrite &write);
void tombstoneItem(Database &db, const std::string &itemId, const std::string &userId, std::int64_t revision,
                   std::int64_t nowMillis);
/// The item must be a tombstone whose payload is kept.
void restoreItem(Database &db, const std::string &itemId, const std::string &userId, std::int64_t revision,
                 std::int64_t nowMillis);

} // namespace coffermaster::server
