/*
 * Registers the item endpoints: create, read, replace, delete, restore and move. Each change
 * follows one order: an oversized payload is refused with 413 and an invalid body with 422; then,
 * inside a transaction, access, key version and expected revision are checked, the item is written
 * under a fresh revision, its resource is read back and the transaction commits. Deletion leaves a
 * tombstone that restore can bring back within a window.
 */
#include "vault/item_routes.h"

#include <charconv>

#include "app/server_config.h"
#include "http/api_routes.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "validation/body_reader.h"
#include "vault/collection_store.h"
#include "vault/item_store.h"
#include "vault/revisions.h"
#include "vault/vault_errors.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

constexpr std::int64_t kMaxNumber = 9007199254740991; // what a client's number can hold exactly

ApiError payloadTooLarge() {
  // max_length gives the client the limit in ciphertext characters.
  return ApiError{413, "payload_too_large", "The entry is too large.", {{"max_length", kMaxItemCiphertextChars}}};
}

/// A sealed payload beyond the limit is refused as too large rather than as malformed.
bool payloadTooLong(const json &holder) {
  // Anything not shaped like an envelope with a string c returns false here and is left to
  // BodyReader, so only an overlong c in place turns into 413. This runs before BodyReader, whose
  // envelope check would otherwise report it as 422.
  if (!holder.is_object() || !holder.contains("encrypted_payload")) return false;
  const json &payload = holder["encrypted_payload"];
  return payload.is_object() && payload.contains("c") && payload["c"].is_string() &&
         payload["c"].get_ref<const std::string &>().size() > kMaxItemCiphertextChars;
}

// When refusal is set the request must stop; item and membership are filled only when there is no
// refusal or the refusal is forbidden.
struct ItemAccess {
  std::optional<ApiError> refusal;
  StoredItem item;
  Membership membership;
};

/// The item with the caller's membership of its collection; not found unless the caller is an
/// active member, forbidden unless the caller may write (when `write`).
ItemAccess accessItem(Database &db, const std::string &itemId, const std::string &userId, bool write) {
  ItemAccess access;
  const auto item = isLowercaseUuid(itemId) ? findItem(db, itemId) : std::nullopt;
  const auto membership = item ? findMembership(db, item->collectionId, userId) : std::nullopt;
  // A pending member, a caller outside the item's collection and a missing or malformed id all get
  // the same answer: not found.
  if (!membership || !membership->active()) {
    access.refusal = vaultNotFound();
    return access;
  }
  // A reader asking to write is refused, but item and membership are still filled.
  if (write && !membership->canWrite()) access.refusal = forbidden();
  access.item = *item;
  access.membership = *membership;
  return access;
}

// The checks run in order: membership, then write rights, then key version, so a client learns of
// a stale key only once it may write there. out receives the membership on success.
std::optional<ApiError> writableCollection(Database &db, const std::string &collectionId, const std::string &userId,
                                           std::int64_t keyVersion, Membership *out = nullptr) {
  const auto membership = isLowercaseUuid(collectionId) ? findMembership(db, collectionId, userId) : std::nullopt;
  if (!membership || !membership->active()) return vaultNotFound();
  if (!membership->canWrite()) return forbidden();
  if (keyVersion != membership->keyVersion) return keyVersionMismatch(membership->keyVersion);
  if (out) *out = *membership;
  return std::nullopt;
}

// Worked: "12" gives 12. "", "12a", "-1" and "+1" give nullopt: the first as empty, "12a" because
// parsing stops early, "-1" by the sign test and "+1" because from_chars takes no plus. A value
// beyond int64 fails with an error code.
std::optional<std::int64_t> parseRevision(const std::optional<std::string> &text) {
  if (!text || text->empty()) return std::nullopt;
  std::int64_t value = -1;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc{} || end != text->data() + text->size() || value < 0) return std::nullopt;
  return value;
}

void registerCreateAndRead(ApiRoutes &api, ServerContext &context) {
  api.post("/collections/{id}/items", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    if (payloadTooLong(request.body)) return payloadTooLarge();
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto id = body.uuid("id");
    const auto keyVersion = body.integer("key_version", 1, kMaxNumber);
    const auto payload = body.envelope("encrypted_payload", kMaxItemCiphertextChars);
    if (!errors.empty()) return errors.toApiError();
    const std::string collectionId = request.pathParam(1);
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      // The item's key version must be the collection's current one; the id check follows the
      // access check, so a stranger cannot probe which ids exist.
      if (auto refusal = writableCollection(db, collectionId, request.me().userId, *keyVersion)) return *refusal;
      if (itemIdTaken(db, *id)) return ApiError{409, "item_exists", "An item with this id exists already.", nullptr};
      insertItem(db, collectionId, {*id, *keyVersion, *payload, request.me().userId, nextRevision(db), nowMillis()});
      // The reply comes from findItem, so it shows the stored form, with the revision and times
      // just written.
      json item = findItem(db, *id)->resource;
      tx.commit();
      return Reply(std::move(item), 201);
    });
  });

  api.get("/items/{id}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.read([&](Database &db) -> Reply {
      // Reading needs only an active membership, in any role.
      auto access = accessItem(db, request.pathParam(1), request.me().userId, false);
      if (access.refusal) return *access.refusal;
      return access.item.resource;
    });
  });
}

void registerChanges(ApiRoutes &api, ServerContext &context) {
  api.put("/items/{id}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    if (payloadTooLong(request.body)) return payloadTooLarge();
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto expected = body.integer("expected_revision", 0, kMaxNumber);
    const auto keyVersion = body.integer("key_version", 1, kMaxNumber);
    const auto payload = body.envelope("encrypted_payload", kMaxItemCiphertextChars);
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      auto access = accessItem(db, request.pathParam(1), request.me().userId, true);
      if (access.refusal) return *access.refusal;
      // Key version is checked before revision, so a client with a stale key sees that first.
      if (*keyVersion != access.membership.keyVersion) return keyVersionMismatch(access.membership.keyVersion);
      // A tombstone or a newer revision is answered with the current resource, the state the
      // request conflicted with.
      if (access.item.deleted() || access.item.revision != *expected) return revisionConflict(access.item.resource);
      updateItem(db, {access.item.id, *keyVersion, *payload, request.me().userId, nextRevision(db), nowMillis()});
      json item = findItem(db, access.item.id)->resource;
      tx.commit();
      return item;
    });
  });

  api.del("/items/{id}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    // The revision comes from the query string; a missing, empty or non-numeric value is a 422 on
    // expected_revision.
    const auto expected = parseRevision(request.query("expected_revision"));
    if (!expected) {
      return fieldError("expected_revision", "integer", json::array(), "must be a revision");
    }
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      auto access = accessItem(db, request.pathParam(1), request.me().userId, true);
      if (access.refusal) return *access.refusal;
      if (access.item.deleted() || access.item.revision != *expected) return revisionConflict(access.item.resource);
      // The row is kept as a tombstone and returned as such.
      tombstoneItem(db, access.item.id, request.me().userId, nextRevision(db), nowMillis());
      json tombstone = findItem(db, access.item.id)->resource;
      tx.commit();
      return tombstone;
    });
  });

  api.post("/collections/{collectionId}/items/{id}/restore", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      auto access = accessItem(db, request.pathParam(2), request.me().userId, true);
      // The item must sit in the collection named by the path; otherwise it is reported as not
      // found.
      if (!access.refusal && access.item.collectionId != request.pathParam(1)) access.refusal = vaultNotFound();
      if (access.refusal) return *access.refusal;
      if (!access.item.deleted()) {
        return ApiError{409, "item_not_deleted", "This item has not been deleted.", nullptr};
      }
      // Worked: with a window of 86400000 ms, an item deleted 1000 ms ago is restorable, but one
      // deleted exactly 86400000 ms ago is not, since the comparison is strict. A payload that was
      // not kept, or one sealed for an older key version, also gives 410.
      const std::int64_t now = nowMillis();
      // After a key rotation the kept payload is sealed with a key the members no longer use.
      const bool restorable = access.item.payloadKept && access.item.keyVersion == access.membership.keyVersion &&
                              now - *access.item.deletedAt < context.config.restoreWindowMillis;
      if (!restorable) return ApiError{410, "restore_expired", "This item can no longer be restored.", nullptr};
      restoreItem(db, access.item.id, request.me().userId, nextRevision(db), now);
      json item = findItem(db, access.item.id)->resource;
      tx.commit();
      return item;
    });
  });
}

void registerMove(ApiRoutes &api, ServerContext &context) {
  api.post("/items/{id}/move", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    // Only the nested new_item carries a payload, so the size test looks there.
    if (request.body.contains("new_item") && payloadTooLong(request.body["new_item"])) return payloadTooLarge();
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto expected = body.integer("expected_revision", 0, kMaxNumber);
    const auto targetId = body.uuid("target_collection_id");
    std::optional<std::string> newId;
    std::optional<std::int64_t> keyVersion;
    std::optional<json> payload;
    if (auto newItem = body.object("new_item")) {
      newId = newItem->uuid("id");
      keyVersion = newItem->integer("key_version", 1, kMaxNumber);
      payload = newItem->envelope("encrypted_payload", kMaxItemCiphertextChars);
    }
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      auto access = accessItem(db, request.pathParam(1), request.me().userId, true);
      if (access.refusal) return *access.refusal;
      // The target must be writable at the new item's key version, which may differ from the
      // source's.
      if (auto refusal = writableCollection(db, *targetId, request.me().userId, *keyVersion)) return *refusal;
      if (access.item.deleted() || access.item.revision != *expected) return revisionConflict(access.item.resource);
      if (itemIdTaken(db, *newId)) return ApiError{409, "item_exists", "An item with this id exists already.", nullptr};
      // The tombstone and the new item share one revision and one time, so both halves of the move
      // carry the same revision.
      const std::int64_t revision = nextRevision(db);
      const std::int64_t now = nowMillis();
      tombstoneItem(db, access.item.id, request.me().userId, revision, now);
      insertItem(db, *targetId, {*newId, *keyVersion, *payload, request.me().userId, revision, now});
      // The reply carries the source's tombstone and the new item, both read back after the
      // writes.
      json moved{{"tombstone", findItem(db, access.item.id)->resource}, {"item", findItem(db, *newId)->resource}};
      tx.commit();
      return moved;
    });
  });
}

} // namespace

void registerItemRoutes(ApiRoutes &api) {
  registerCreateAndRead(api, api.context());
  registerChanges(api, api.context());
  registerMove(api, api.context());
}

} // namespace coffermaster::server
