#pragma once
// Collections, their memberships and the wrapped collection keys, as stored and as the client
// reads them. Callers hold the database and, for changes, a transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

class Database;

struct Membership {
  std::string role;   ///< owner, editor or reader
  std::string status; ///< active or pending
  std::int64_t keyVersion = 0; ///< the collection's current key version
  bool personal = false;

  bool active() const { return status == "active"; }
  bool canWrite() const { return active() && (role == "owner" || role == "editor"); }
  bool canManage() const { return active() && role == "owner"; }
};

struct NewCollection {
  std::string id;
  std::string ownerId;
  bool personal = false;
  nlohmann::json encryptedMetadata;
  nlohmann::json ownerWrappedKey;
};

bool collectionExists(Database &db, const std::string &collectionId);
std::optional<Membership> findMembership(Database &db, const std::string &collectionId, const std::string &userId);

/// Creates the collection at key version 1 with its creator as active owner.
void insertCollection(Database &db, const NewCollection &collection, std::int64_t revision, std::int64_t nowMillis);
void updateCollectionMetadata(Database &db, const std::string &collectionId, const nlohmann::json &metadata,
                              std::int64_t revision, std::int64_t nowMillis);
/// Deletes the collection with its items and memberships, and records the loss for every member.
void deleteCollection(Database &db, const std::string &collectionId, std::int64_t revision, std::int64_t nowMillis);

/// The collection object as `viewerId` sees it (my_role, my_status, my_wrapped_key, members).
nlohmann::json collectionJson(Database &db, const std::string &collectionId, const std::string &viewerId);
/// Ids of every collection the user is a member of (active or pending).
std::vector<std::string> collectionIdsOf(Database &db, const std::string &userId);

} // namespace coffermaster::server
