/*
 * Registers the public routes behind an invitation link: reading what the link offers, and
 * accepting it with a new account. Both look the invitation up by token and refuse it through
 * unusable. Accepting then creates the account, turns every open invitation of the address into
 * pending memberships and opens a session, all in one transaction.
 */
#include "invitations/server_invitation_routes.h"

#include "accounts/account_bundle.h"
#include "accounts/account_store.h"
#include "app/server_config.h"
#include "auth/session_store.h"
#include "http/api_routes.h"
#include "invitations/invitation_store.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "vault/revisions.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

/// The refusal for an invitation that cannot be used now.
std::optional<ApiError> unusable(const std::optional<Invitation> &invitation, std::int64_t now) {
  // A missing invitation is treated as revoked, so unknown tokens and revoked invitations get the
  // same 404; expired and used ones get 410.
  const std::string state = invitation ? invitation->state(now) : "revoked";
  if (state == "expired") return ApiError{410, "invitation_expired", "This invitation has expired.", nullptr};
  if (state == "used") return ApiError{410, "invitation_used", "This invitation has been used already.", nullptr};
  if (state != "pending") return ApiError{404, "invitation_not_found", "There is no such invitation.", nullptr};
  return std::nullopt;
}

} // namespace

void registerServerInvitationRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.get("/invitations/{token}", Access::Public, [&context](ApiRequest &request) -> Reply {
    return context.database.use([&](Database &db) -> Reply {
      const auto invitation = findInvitationByToken(db, context.secret, request.pathParam(1));
      if (auto refusal = unusable(invitation, nowMillis())) return *refusal;
      // Alongside the invitation details, the answer carries the server's KDF defaults from the
      // configuration.
      return json{{"email", invitation->email},
                  {"name", invitation->name ? json(*invitation->name) : json(nullptr)},
                  {"inviter_name", invitation->inviterName ? json(*invitation->inviterName) : json(nullptr)},
                  {"expires_at", formatTime(invitation->expiresAt)},
                  {"kdf_defaults", context.config.kdfDefaults.toJson()}};
    });
  });

  api.post("/invitations/{token}/accept", Access::Public, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    // The bundle is parsed before the database is taken, so malformed bodies are refused without
    // touching it.
    const auto bundle = readAccountBundle(body);
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::int64_t now = nowMillis();
      // The invitation is looked up again inside the transaction, so a link used or revoked in the
      // meantime is refused here.
      const auto invitation = findInvitationByToken(db, context.secret, request.pathParam(1));
      if (auto refusal = unusable(invitation, now)) return *refusal;
      // The account takes the invitation's address, not one from the body, with role user; an
      // error returns before the commit.
      const auto created = createAccount(db, context.secret, *bundle, invitation->email, "user", now);
      if (created.error) return *created.error;
      // One revision and one now are shared by every membership this call creates.
      consumeInvitations(db, invitation->email, created.userId, nextRevision(db), now);
      const std::string token = issueSession(db, context.secret, created.userId, bundle->deviceName, now);
      json grant{{"token", token}, {"account", *accountJson(db, created.userId)}};
      tx.commit();
      return Reply(std::move(grant), 201);
    });
  }, RouteLimits{kAccountBundleBytes, {}});
}

} // namespace coffermaster::server
