/*
 * Registers the key-rotation endpoint. The body is parsed before the database is touched, and a
 * malformed body never opens a transaction. Inside one write transaction the route checks the
 * caller's membership and the claimed key version, then has checkRotation validate the rotation
 * and applyRotation write it under a new revision. It builds the reply before committing.
 */
#include "sharing/rotation_routes.h"

#include "http/api_routes.h"
#include "sharing/key_rotation.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "validation/validation_errors.h"
#include "validation/wire_forms.h"
#include "vault/collection_store.h"
#include "vault/revisions.h"
#include "vault/vault_errors.h"

namespace coffermaster::server {

void registerRotationRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.post("/collections/{id}/rotate-key", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    const auto rotation = readKeyRotation(request.body, errors);
    if (!rotation) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      // A write transaction serialises the checks with applyRotation. Every early return destroys
      // tx, which rolls back.
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      // The personal collection may be rotated too: it has one member, its owner.
      const auto mine = isLowercaseUuid(id) ? findMembership(db, id, request.me().userId) : std::nullopt;
      if (!mine) return vaultNotFound();
      if (!mine->canManage()) return forbidden();
      // The client names the version it replaces. If it sends 3 while its membership holds 4, the
      // reply is keyVersionMismatch(4).
      if (rotation->currentKeyVersion != mine->keyVersion) return keyVersionMismatch(mine->keyVersion);
      if (auto conflict = checkRotation(db, id, *rotation)) return *conflict;
      applyRotation(db, id, *rotation, request.me().userId, nextRevision(db), nowMillis());
      // The collection is read inside the transaction, so the reply shows the state just written.
      nlohmann::json collection = collectionJson(db, id, request.me().userId);
      tx.commit();
      return collection;
    });
  });
}

} // namespace coffermaster::server
