/*
 * Registers the collection endpoints. Bodies are validated before the database is touched; reads
 * run under database.read, and changes run under database.use inside a Transaction. Every refusal
 * returns before the first write and before commit. Each change takes a fresh value from
 * nextRevision, and the reply is built from the store before commit.
 */
#include "vault/collection_routes.h"

#include "http/api_routes.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "validation/body_reader.h"
#include "vault/collection_store.h"
#include "vault/revisions.h"
#include "vault/vault_errors.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

/// The caller's membership, or the refusal: not found for strangers, forbidden for non-owners.
std::optional<ApiError> managedBy(Database &db, const std::string &collectionId, const std::string &userId,
                                  Membership &membership) {
  // A malformed id is treated as unknown, so a stranger cannot tell a bad id from a collection
  // they are not in.
  const auto found = isLowercaseUuid(collectionId) ? findMembership(db, collectionId, userId) : std::nullopt;
  if (!found) return vaultNotFound();
  // A pending owner is refused as forbidden too, since canManage needs an active membership.
  if (!found->canManage()) return forbidden();
  membership = *found;
  return std::nullopt;
}

} // namespace

void registerCollectionRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.get("/collections", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.read([&](Database &db) {
      json collections = json::array();
      // Pending memberships are listed as well; each entry runs its own collectionJson queries.
      for (const auto &id : collectionIdsOf(db, request.me().userId)) {
        collections.push_back(collectionJson(db, id, request.me().userId));
      }
      return json{{"collections", std::move(collections)}};
    });
  });

  api.post("/collections", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto id = body.uuid("id");
    const auto metadata = body.envelope("encrypted_metadata");
    const auto wrappedKey = body.wrappedKey("wrapped_key");
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      // An existing id gives 409 whoever holds it, without looking at the caller's membership.
      if (collectionExists(db, *id)) {
        return ApiError{409, "collection_exists", "A collection with this id exists already.", nullptr};
      }
      // Collections made here are never personal; the creator becomes active owner at key version
      // 1 with the given wrapped key.
      insertCollection(db, {*id, request.me().userId, false, *metadata, *wrappedKey}, nextRevision(db), nowMillis());
      json collection = collectionJson(db, *id, request.me().userId);
      tx.commit();
      return Reply(std::move(collection), 201);
    });
  });

  api.get("/collections/{id}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.read([&](Database &db) -> Reply {
      const std::string id = request.pathParam(1);
      // Any membership, pending included, may read; no membership and a malformed id both answer
      // not found.
      if (!isLowercaseUuid(id) || !findMembership(db, id, request.me().userId)) return vaultNotFound();
      return collectionJson(db, id, request.me().userId);
    });
  });

  api.patch("/collections/{id}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto metadata = body.envelope("encrypted_metadata");
    const auto keyVersion = body.integer("key_version", 1, 9007199254740991);
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      Membership membership;
      if (auto refusal = managedBy(db, id, request.me().userId, membership)) return *refusal;
      // The client must name the current key version: metadata sealed for version 2 on a
      // collection now at 3 gets keyVersionMismatch(3).
      if (*keyVersion != membership.keyVersion) return keyVersionMismatch(membership.keyVersion);
      updateCollectionMetadata(db, id, *metadata, nextRevision(db), nowMillis());
      json collection = collectionJson(db, id, request.me().userId);
      tx.commit();
      return collection;
    });
  });

  api.del("/collections/{id}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      Membership membership;
      if (auto refusal = managedBy(db, id, request.me().userId, membership)) return *refusal;
      // Ownership is checked first, so a non-owner gets 403 and never learns that the collection
      // is personal.
      if (membership.personal) {
        return ApiError{409, "personal_collection", "The personal collection cannot be deleted.", nullptr};
      }
      // A departure is recorded for each member before the rows go.
      deleteCollection(db, id, nextRevision(db), nowMillis());
      tx.commit();
      return Reply::noContent();
    });
  });
}

} // namespace coffermaster::server
