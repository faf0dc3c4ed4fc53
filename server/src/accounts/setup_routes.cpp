/*
 * Opens the server through the public API while the users table is empty and closes setup once any
 * account exists. POST /setup creates that first account with the role admin, issues its first
 * session and answers with the token and the account.
 */
#include "accounts/setup_routes.h"

#include "accounts/account_bundle.h"
#include "accounts/account_store.h"
#include "app/server_config.h"
#include "auth/session_store.h"
#include "http/api_routes.h"
#include "storage/shared_database.h"
#include "util/time_text.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

ApiError setupAlreadyCompleted() {
  return ApiError{409, "setup_already_completed", "This server has been set up already.", nullptr};
}

} // namespace

void registerSetupRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.get("/setup/status", Access::Public, [&context](ApiRequest &) -> Reply {
    const auto accounts = context.database.use([](Database &db) { return countAccounts(db); });
    // setup_required turns false as soon as one account exists; kdf_defaults comes from the
    // configuration.
    return json{{"setup_required", accounts == 0}, {"kdf_defaults", context.config.kdfDefaults.toJson()}};
  });

  api.post("/setup", Access::Public, [&context](ApiRequest &request) -> Reply {
    // Checked before the body is read, so a server already set up answers 409 without parsing the
    // bundle.
    if (context.database.use([](Database &db) { return countAccounts(db); }) > 0) return setupAlreadyCompleted();
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto email = body.email("email");
    const auto bundle = readAccountBundle(body);
    if (!errors.empty()) return errors.toApiError();

    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      // Checked again inside the transaction: of two concurrent setups only one succeeds.
      if (countAccounts(db) > 0) return setupAlreadyCompleted();
      const std::int64_t now = nowMillis();
      const auto created = createAccount(db, context.secret, *bundle, *email, "admin", now);
      if (created.error) return *created.error;
      const std::string token = issueSession(db, context.secret, created.userId, bundle->deviceName, now);
      // Read before commit, inside the same transaction, so the account returned is the one just
      // created.
      json grant{{"token", token}, {"account", *accountJson(db, created.userId)}};
      tx.commit();
      return Reply(std::move(grant), 201);
    });
  }, RouteLimits{kAccountBundleBytes, {}});
}

} // namespace coffermaster::server
