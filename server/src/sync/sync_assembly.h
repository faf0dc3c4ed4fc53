#pragma once
// Everything a user can see that changed after a cursor, in one answer:
//   revision               the new cursor (the server's current revision)
//   collections            every visible collection changed after the cursor (also when one of
//                          its members or their public data changed), as the user sees it
//   items                  live items and tombstones of active collections changed after it
//   removed_collection_ids collections the user lost after it
//   full_collection_ids    active collections whose items are sent complete (newly visible or
//                          newly active, and all of them for cursor 0)
//   favorites              the user's record, always (or null)
//   pending_grants         members waiting for a key in collections the user owns
// A cursor above the current revision, or below the horizon of forgotten tombstones, cannot be
// served: the client must start over from 0.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "http/api_error.h"

namespace coffermaster::server {

class Database;

struct SyncAnswer {
  std::optional<ApiError> error; ///< sync_cursor_invalid
  std::string body;              ///< the serialised answer
};

/// Reads under the caller's hold of the database, so that the answer is one consistent state.
SyncAnswer assembleSync(Database &db, const std::string &userId, std::int64_t since);

ApiError syncCursorInvalid();

/// Pending members of the collections the user owns actively, at each collection's current key
/// version: {collection_id, user_id, key_version, public_key}.
nlohmann::json pendingGrants(Database &db, const std::string &userId);

} // namespace coffermaster::server
