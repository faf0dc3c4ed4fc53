/*
 * Assembles one sync answer from a cursor. It checks the cursor against the revision state, then
 * walks the user's memberships in collection id order. Each active collection's stored item texts
 * are streamed into a JsonObjectComposer, while collection records, removals, full-list ids,
 * favorites and pending grants are gathered as nlohmann values and added after the items. A
 * collection that became active after the cursor (or every one, for cursor 0) gets its live items
 * without tombstones. The others get every item row above the cursor, deleted or not.
 */
#include "sync/sync_assembly.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "storage/database.h"
#include "sync/json_composer.h"
#include "vault/collection_store.h"
#include "vault/favorites_store.h"
#include "vault/item_store.h"
#include "vault/revisions.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

// One membership row of the user: active is true only for status "active", and activeSince falls
// back to 0 when the row has none.
struct VisibleCollection {
  std::string id;
  bool active = false;
  std::int64_t activeSince = 0;
  std::int64_t changedAt = 0; ///< the later of its own revision and its members' public data
};

// Reads every membership of the user, whatever its status. changedAt is the larger of the
// collection's revision and the highest revision among users holding any membership in it; for
// example, revisions 7 and 12 give 12.
std::vector<VisibleCollection> visibleCollections(Database &db, const std::string &userId) {
  auto rows = db.prepare(
      "SELECT c.id, m.status, coalesce(m.active_since, 0), c.revision, "
      "coalesce((SELECT max(u.revision) FROM memberships mm JOIN users u ON u.id = mm.user_id "
      "WHERE mm.collection_id = c.id), 0) "
      "FROM memberships m JOIN collections c ON c.id = m.collection_id WHERE m.user_id = ? ORDER BY c.id");
  rows.bind(1, userId);
  std::vector<VisibleCollection> collections;
  while (rows.step()) {
    collections.push_back({rows.columnText(0), rows.columnText(1) == "active", rows.columnInt(2),
                           std::max(rows.columnInt(3), rows.columnInt(4))});
  }
  return collections;
}

// Appends each stored resource_json unchanged, in revision order. With changedAfter it takes every
// row above that revision, deleted ones included, so tombstones reach the client.
void appendItems(Database &db, const std::string &collectionId, std::optional<std::int64_t> changedAfter,
                 JsonObjectComposer &items) {
  // A complete list needs no tombstones: the client drops what it held of the collection first.
  auto rows = changedAfter
                  ? db.prepare("SELECT resource_json FROM items WHERE collection_id = ? AND revision > ? "
                               "ORDER BY revision")
                  : db.prepare("SELECT resource_json FROM items WHERE collection_id = ? AND deleted_at IS NULL "
                               "ORDER BY revision");
  rows.bind(1, collectionId);
  // The second parameter exists only in the incremental statement.
  if (changedAfter) rows.bind(2, *changedAfter);
  while (rows.step()) items.addElement(rows.columnTextView(0));
}

// Departures after the cursor, minus any collection the user can still see, so a collection left
// and joined again is not reported as removed.
json removedCollections(Database &db, const std::string &userId, std::int64_t since,
                        const std::set<std::string> &stillVisible) {
  json removed = json::array();
  auto rows = db.prepare("SELECT collection_id FROM departures WHERE user_id = ? AND revision > ? ORDER BY revision");
  rows.bind(1, userId).bind(2, since);
  while (rows.step()) {
    std::string id = rows.columnText(0);
    if (!stillVisible.contains(id)) removed.push_back(std::move(id));
  }
  return removed;
}

} // namespace

json pendingGrants(Database &db, const std::string &userId) {
  json grants = json::array();
  // Joining the user's own active owner membership restricts the pending rows to collections the
  // user owns; the ordering keeps the list stable between calls.
  auto rows = db.prepare(
      "SELECT m.collection_id, m.user_id, c.key_version, u.public_key FROM memberships m "
      "JOIN collections c ON c.id = m.collection_id JOIN users u ON u.id = m.user_id "
      "JOIN memberships mine ON mine.collection_id = m.collection_id AND mine.user_id = ? "
      "AND mine.role = 'owner' AND mine.status = 'active' "
      "WHERE m.status = 'pending' ORDER BY m.collection_id, m.user_id");
  rows.bind(1, userId);
  while (rows.step()) {
    grants.push_back({{"collection_id", rows.columnText(0)},
                      {"user_id", rows.columnText(1)},
                      {"key_version", rows.columnInt(2)},
                      {"public_key", rows.columnText(3)}});
  }
  return grants;
}

ApiError syncCursorInvalid() {
  return ApiError{409, "sync_cursor_invalid", "Syncing has to start over.", nullptr};
}

SyncAnswer assembleSync(Database &db, const std::string &userId, std::int64_t since) {
  const RevisionState state = revisionState(db);
  // A cursor above the current revision never came from this server, and one below the horizon may
  // have missed tombstones already forgotten; 0 is exempt. With current 50 and horizon 20, since
  // 60 and 10 are refused, while 0, 20 and 35 are served.
  if (since > state.current || (since > 0 && since < state.horizon)) return {syncCursorInvalid(), {}};
  const bool everything = since == 0;

  // Items go straight from the database into the answer, which therefore lists them first.
  JsonObjectComposer body;
  body.add("revision", state.current);
  body.beginArray("items");
  json collections = json::array();
  json fullIds = json::array();
  std::set<std::string> visibleIds;
  // Inactive memberships still report their collection record below, but contribute no items.
  for (const auto &collection : visibleCollections(db, userId)) {
    visibleIds.insert(collection.id);
    // The record is sent whether or not the membership is active, whenever the collection or its
    // members' public data changed after the cursor.
    if (everything || collection.changedAt > since) collections.push_back(collectionJson(db, collection.id, userId));
    if (!collection.active) continue;
    // A membership activated after the cursor means the client holds nothing of this collection,
    // so it gets the complete live list and is named in full_collection_ids.
    if (everything || collection.activeSince > since) {
      fullIds.push_back(collection.id);
      appendItems(db, collection.id, std::nullopt, body);
    } else {
      appendItems(db, collection.id, since, body);
    }
  }
  body.endArray();
  body.add("collections", collections);
  // For cursor 0 the client holds nothing that could have been removed, so departures are not
  // read.
  body.add("removed_collection_ids", everything ? json::array() : removedCollections(db, userId, since, visibleIds));
  body.add("full_collection_ids", fullIds);
  body.add("favorites", favoritesJson(db, userId));
  body.add("pending_grants", pendingGrants(db, userId));
  // finish consumes the composer, moving its text into the answer.
  return {std::nullopt, std::move(body).finish()};
}

} // namespace coffermaster::server
