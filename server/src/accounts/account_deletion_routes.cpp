/*
 * Lets a signed-in user delete their own account: a read-only preview, and a deletion that first
 * proves the master password, then rebuilds the preview inside the write transaction and runs
 * checkDeletion before deleteAccount.
 */
#include "accounts/account_deletion_routes.h"

#include "accounts/account_deletion.h"
#include "accounts/account_store.h"
#include "auth/server_secret.h"
#include "http/api_routes.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "validation/body_reader.h"
#include "vault/revisions.h"

namespace coffermaster::server {

void registerAccountDeletionRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.get("/account/deletion-preview", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.read([&](Database &db) -> Reply {
      const std::string me = request.me().userId;
      return deletionPreview(db, me, me)->toJson();
    });
  });

  api.del("/account", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto currentHash = body.bytes("current_auth_hash", kHashBytes);
    const auto successors = readSuccessors(request.body, errors);
    if (!errors.empty()) return errors.toApiError();
    // Hashed with the server secret before the database is taken; only the comparison needs the
    // stored verifier.
    const std::string presented = authVerifier(context.secret, *currentHash);
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string me = request.me().userId;
      if (!equalInConstantTime(presented, storedAuthVerifier(db, me))) {
        return ApiError{403, "current_password_invalid", "The current master password is wrong.", nullptr};
      }
      // Built again inside the transaction, so the given successors are checked against the
      // memberships as they stand now.
      const auto preview = deletionPreview(db, me, me);
      if (auto refusal = checkDeletion(*preview, *successors)) return *refusal;
      // A refusal above returns before anything is written; commit then keeps the whole deletion
      // as one unit.
      deleteAccount(db, *preview, *successors, nextRevision(db), nowMillis());
      tx.commit();
      return Reply::noContent();
    });
  });
}

} // namespace coffermaster::server
