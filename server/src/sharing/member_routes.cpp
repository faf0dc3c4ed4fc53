/*
 * Registers the routes that list, add, re-role and remove collection members, grant pending
 * members access, and list the caller's pending grants. Reads run in context.database.read. Each
 * write validates the body first, then runs its checks inside a Transaction in
 * context.database.use. It commits only after the change is made, so a refusal returns before
 * anything is committed.
 */
#include "sharing/member_routes.h"

#include "http/api_routes.h"
#include "sharing/member_store.h"
#include "sharing/sharing_access.h"
#include "storage/shared_database.h"
#include "sync/sync_assembly.h"
#include "util/time_text.h"
#include "validation/body_reader.h"
#include "validation/wire_forms.h"
#include "vault/revisions.h"
#include "vault/vault_errors.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

constexpr std::int64_t kMaxKeyVersion = 9007199254740991;

bool userExists(Database &db, const std::string &userId) {
  auto statement = db.prepare("SELECT 1 FROM users WHERE id = ?");
  statement.bind(1, userId);
  // True when a user row with this id exists.
  return statement.step();
}

/// Would the change leave the collection without an active owner?
bool losesLastOwner(Database &db, const std::string &collectionId, const Membership &target) {
  // For example, with two active owners demoting one is allowed; with only one, the change is
  // refused.
  return target.canManage() && activeOwnerCount(db, collectionId) <= 1;
}

/// The caller must manage the collection, and `userId` must be a member of it.
std::optional<ApiError> memberManagedBy(Database &db, const std::string &collectionId, const std::string &callerId,
                                        const std::string &userId, Membership &mine, Membership &target) {
  // The caller's right to manage is checked before the target is looked up, so a refused caller
  // learns nothing about membership; mine and target are filled only on success.
  if (auto refusal = ownerOfShared(db, collectionId, callerId, mine)) return refusal;
  const auto found = findMembership(db, collectionId, userId);
  if (!found) return vaultNotFound();
  target = *found;
  return std::nullopt;
}

// Called only after every check has passed, because each change gets its own revision and time.
MembershipChange nextChange(Database &db) { return {nextRevision(db), nowMillis()}; }

} // namespace

void registerMemberRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.get("/collections/{id}/members", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.read([&](Database &db) -> Reply {
      const std::string id = request.pathParam(1);
      // A malformed id, an unknown collection and one the caller is not in all give the same
      // not-found answer.
      if (!isLowercaseUuid(id) || !findMembership(db, id, request.me().userId)) return vaultNotFound();
      return json{{"members", collectionJson(db, id, request.me().userId)["members"]}};
    });
  });

  api.post("/collections/{id}/members", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto userId = body.uuid("user_id");
    const auto role = body.oneOf("role", {"owner", "editor", "reader"});
    const auto wrappedKey = body.wrappedKey("wrapped_key");
    const auto keyVersion = body.integer("key_version", 1, kMaxKeyVersion);
    // Faults in the body are reported before the database is touched.
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      Membership mine;
      if (auto refusal = ownerOfShared(db, id, request.me().userId, mine)) return *refusal;
      if (!userExists(db, *userId)) return ApiError{404, "user_not_found", "No such user.", nullptr};
      if (findMembership(db, id, *userId)) {
        return ApiError{409, "already_member", "This person is already in the collection.", nullptr};
      }
      // The wrapped key must be for the key version the caller holds; otherwise the current
      // version is sent back.
      if (*keyVersion != mine.keyVersion) return keyVersionMismatch(mine.keyVersion);
      addActiveMember(db, id, *userId, *role, *wrappedKey, nextChange(db));
      json collection = collectionJson(db, id, request.me().userId);
      tx.commit();
      // 201, with the collection as it stands after the addition.
      return Reply(std::move(collection), 201);
    });
  });

  api.patch("/collections/{id}/members/{userId}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto role = body.oneOf("role", {"owner", "editor", "reader"});
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      const std::string userId = request.pathParam(2);
      Membership mine, target;
      if (auto refusal = memberManagedBy(db, id, request.me().userId, userId, mine, target)) return *refusal;
      // Only a demotion can leave no owner, so promoting to owner or keeping owner skips this
      // check.
      if (*role != "owner" && losesLastOwner(db, id, target)) return lastOwner();
      // An unchanged role writes nothing and takes no revision.
      if (*role != target.role) setMemberRole(db, id, userId, *role, nextChange(db));
      json collection = collectionJson(db, id, request.me().userId);
      tx.commit();
      return collection;
    });
  });

  api.del("/collections/{id}/members/{userId}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      const std::string userId = request.pathParam(2);
      const bool leaving = userId == request.me().userId;
      std::optional<Membership> target;
      if (leaving) {
        // Any member may leave, pending ones included.
        target = isLowercaseUuid(id) ? findMembership(db, id, userId) : std::nullopt;
        if (!target) return vaultNotFound();
        // A personal collection cannot be left.
        if (target->personal) return personalCollection();
      } else {
        Membership mine;
        // Removing someone else requires the right to manage the collection.
        if (auto refusal = ownerOfShared(db, id, request.me().userId, mine)) return *refusal;
        target = findMembership(db, id, userId);
        if (!target) return vaultNotFound();
      }
      // Applies on both paths: the last owner can neither leave nor be removed.
      if (losesLastOwner(db, id, *target)) return lastOwner();
      removeMember(db, id, userId, nextChange(db));
      tx.commit();
      return Reply::noContent();
    });
  });

  api.post("/collections/{id}/members/{userId}/grant", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto wrappedKey = body.wrappedKey("wrapped_key");
    const auto keyVersion = body.integer("key_version", 1, kMaxKeyVersion);
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      const std::string userId = request.pathParam(2);
      Membership mine, target;
      if (auto refusal = memberManagedBy(db, id, request.me().userId, userId, mine, target)) return *refusal;
      // Only a pending member can be granted access.
      if (target.active()) {
        return ApiError{409, "grant_not_pending", "Access has already been granted.", nullptr};
      }
      // As when adding, the key must match the caller's key version.
      if (*keyVersion != mine.keyVersion) return keyVersionMismatch(mine.keyVersion);
      grantMember(db, id, userId, *wrappedKey, nextChange(db));
      tx.commit();
      return Reply::noContent();
    });
  });

  api.get("/pending-grants", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.read(
        [&](Database &db) -> Reply { return json{{"pending_grants", pendingGrants(db, request.me().userId)}}; });
  });
}

} // namespace coffermaster::server
