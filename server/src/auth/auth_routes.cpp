#include "auth/auth_routes.h"

#include "accounts/account_bundle.h"
#include "accounts/account_store.h"
#include "app/server_config.h"
#include "auth/server_secret.h"
#include "auth/session_store.h"
#include "http/api_routes.h"
#include "ratelimit/rate_limiter.h"
#include "storage/shared_database.h"
#include "util/base64url.h"
#include "util/time_text.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

ApiError invalidCredentials() {
  return ApiError{401, "invalid_credentials", "E-mail address or master password is wrong.", nullptr};
}

ApiError invalidRecoveryKey() {
  return ApiError{401, "invalid_recovery_key", "The recovery key does not fit this account.", nullptr};
}

/// Compares a presented hash with the account's verifier. For an unknown address the same work
/// is done against a stand-in, so that the answer time does not tell whether the account exists.
bool verifies(const std::optional<AccountCredentials> &account, const std::string &presented,
              std::string AccountCredentials::*verifier) {
  const std::string standIn(32, '\0');
  const bool equal = equalInConstantTime(presented, account ? (*account).*verifier : standIn);
  return account.has_value() && equal;
}

/// Sign-in and recovery count only well-formed attempts that failed, per e-mail address and
/// client together: someone else's failures (or malformed requests naming the address) never
/// hold up the owner, while one client guessing at one account is stopped. Every request also
/// counts per client address, before its body is read (the route's RouteLimits).
std::optional<ApiError> failureLimit(ServerContext &context, std::string_view family, const ApiRequest &request,
                                     const std::string &email) {
  if (auto wait = context.limiter.failureWait(family, email, request.clientAddress(), nowMillis())) {
    return rateLimited(*wait);
  }
  return std::nullopt;
}

void countFailure(ServerContext &context, std::string_view family, const ApiRequest &request, const std::string &email) {
  context.limiter.recordFailure(family, email, request.clientAddress(), nowMillis());
}

json sessionGrant(Database &db, const std::string &token, const std::string &userId) {
  return {{"token", token}, {"account", *accountJson(db, userId)}};
}

void registerSignIn(ApiRoutes &api, ServerContext &context) {
  // Prelogin tells nothing an unknown address would not (see below), so it counts only per
  // client address, apart from sign-in attempts.
  api.post("/auth/prelogin", Access::Public, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto email = body.email("email");
    if (!errors.empty()) return errors.toApiError();
    const auto account = context.database.use([&](Database &db) { return findCredentials(db, *email); });
    // An unknown address gets a salt derived from the address and the server's secret: stable
    // across requests and indistinguishable from a real account's.
    const std::string standInSalt = context.secret.keyedHash("prelogin-salt", *email).substr(0, 16);
    if (account) return json{{"salt", account->salt}, {"kdf", account->kdf.toJson()}};
    return json{{"salt", encodeBase64Url(standInSalt)}, {"kdf", context.config.kdfDefaults.toJson()}};
  }, RouteLimits{0, "prelogin"});

  api.post("/auth/login", Access::Public, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto email = body.email("email");
    const auto authHash = body.bytes("auth_hash", kHashBytes);
    const std::string deviceName = readDeviceName(body);
    if (!errors.empty()) return errors.toApiError();
    if (auto refused = failureLimit(context, "signin", request, *email)) return *refused;
    const std::string presented = authVerifier(context.secret, *authHash);
    return context.database.use([&](Database &db) -> Reply {
      // The password checked is the one in force when the session is issued.
      Transaction tx(db);
      const auto account = findCredentials(db, *email);
      if (!verifies(account, presented, &AccountCredentials::authVerifier)) {
        countFailure(context, "signin", request, *email);
        return invalidCredentials();
      }
      const std::string token = issueSession(db, context.secret, account->id, deviceName, nowMillis());
      json grant = sessionGrant(db, token, account->id);
      tx.commit();
      return grant;
    });
  }, RouteLimits{0, "signin"});

  api.post("/auth/logout", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    context.database.use([&](Database &db) { revokeSession(db, request.me().tokenHash); });
    return Reply::noContent();
  });
}

void registerRecovery(ApiRoutes &api, ServerContext &context) {
  api.post("/auth/recovery/start", Access::Public, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto email = body.email("email");
    const auto recoveryHash = body.bytes("recovery_auth_hash", kHashBytes);
    if (!errors.empty()) return errors.toApiError();
    if (auto refused = failureLimit(context, "recovery", request, *email)) return *refused;
    const std::string presented = recoveryVerifier(context.secret, *recoveryHash);
    const auto account = context.database.use([&](Database &db) { return findCredentials(db, *email); });
    if (!verifies(account, presented, &AccountCredentials::recoveryVerifier)) {
      countFailure(context, "recovery", request, *email);
      return invalidRecoveryKey();
    }
    return json{{"recovery_encrypted_private_key", account->recoveryEncryptedPrivateKey},
                {"public_key", account->publicKey},
                {"kdf_defaults", context.config.kdfDefaults.toJson()}};
  }, RouteLimits{0, "recovery"});

  api.post("/auth/recovery/complete", Access::Public, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto email = body.email("email");
    const auto recoveryHash = body.bytes("recovery_auth_hash", kHashBytes);
    const auto material = readPasswordMaterial(body);
    const std::string deviceName = readDeviceName(body);
    if (!errors.empty()) return errors.toApiError();
    if (auto refused = failureLimit(context, "recovery", request, *email)) return *refused;
    const std::string presented = recoveryVerifier(context.secret, *recoveryHash);
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const auto account = findCredentials(db, *email);
      if (!verifies(account, presented, &AccountCredentials::recoveryVerifier)) {
        countFailure(context, "recovery", request, *email);
        return invalidRecoveryKey();
      }
      const std::int64_t now = nowMillis();
      replacePassword(db, context.secret, account->id, *material, now);
      // Whoever held a session may have known the old password: every session ends.
      revokeOtherSessions(db, account->id, {});
      const std::string token = issueSession(db, context.secret, account->id, deviceName, now);
      json grant = sessionGrant(db, token, account->id);
      tx.commit();
      return grant;
    });
  }, RouteLimits{0, "recovery"});
}

} // namespace

void registerAuthRoutes(ApiRoutes &api) {
  registerSignIn(api, api.context());
  registerRecovery(api, api.context());
}

} // namespace coffermaster::server
