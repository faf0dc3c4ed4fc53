/*
 * Registers the owner-only routes that list, create and withdraw invitations into one shared
 * collection. Each handler checks the caller with ownerOfShared inside the database hold and
 * answers its refusal unchanged. Changes run in a transaction that is committed only after every
 * check has passed. Creating an invitation stores only its token hash and mails the returned token
 * once the hold is released.
 */
#include "invitations/collection_invitation_routes.h"

#include "app/server_config.h"
#include "http/api_routes.h"
#include "invitations/invitation_mail.h"
#include "invitations/invitation_store.h"
#include "sharing/sharing_access.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "validation/body_reader.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

/// The person behind the address, when there is an account: {id, name, public_key}.
std::optional<json> existingUser(Database &db, const std::string &email) {
  // Matches the stored address exactly; the first matching row gives id, name and public key.
  auto row = db.prepare("SELECT id, name, public_key FROM users WHERE email = ?");
  row.bind(1, email);
  if (!row.step()) return std::nullopt;
  return json{{"id", row.columnText(0)}, {"name", row.columnText(1)}, {"public_key", row.columnText(2)}};
}

std::optional<std::string> nameOf(Database &db, const std::string &userId) {
  auto row = db.prepare("SELECT name FROM users WHERE id = ?");
  row.bind(1, userId);
  if (!row.step()) return std::nullopt;
  return row.columnText(0);
}

} // namespace

void registerCollectionInvitationRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.get("/collections/{id}/invitations", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.read([&](Database &db) -> Reply {
      const std::string id = request.pathParam(1);
      Membership mine;
      if (auto refusal = ownerOfShared(db, id, request.me().userId, mine)) return *refusal;
      return json{{"invitations", collectionInvitations(db, id, nowMillis())}};
    });
  });

  api.post("/collections/{id}/invitations", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto email = body.email("email");
    const auto role = body.oneOf("role", {"owner", "editor", "reader"});
    std::optional<std::string> name;
    // An absent or JSON null name leaves the invitation nameless; a name that is present must be 1
    // to 100 characters.
    if (body.has("name") && !body.isNull("name")) name = body.text("name", 1, 100);
    // All readers have run by this point, so a single 400 lists every invalid field that was
    // found.
    if (!errors.empty()) return errors.toApiError();

    struct Created {
      IssuedInvitation issued;
      std::optional<std::string> inviterName;
    };
    std::optional<Created> created;
    const std::int64_t now = nowMillis();
    const std::string id = request.pathParam(1);
    // The lambda sets created only on the path that returns nullopt, so created is always set past
    // this block.
    if (auto refusal = context.database.use([&](Database &db) -> std::optional<ApiError> {
          Transaction tx(db);
          Membership mine;
          if (auto notOwner = ownerOfShared(db, id, request.me().userId, mine)) return notOwner;
          // An address that already has an account gets a 409, with that account's id, name and
          // public key in the error details; nothing is committed.
          if (auto user = existingUser(db, *email)) {
            return ApiError{409, "user_exists", "This person already has an account.", {{"user", *user}}};
          }
          // The inviter's name is read in the same transaction; without a users row it stays
          // empty, and the mail then uses the nameless wording.
          created = Created{createInvitation(db, context.secret, {*email, name, request.me().userId, id, *role}, now),
                            nameOf(db, request.me().userId)};
          tx.commit();
          return std::nullopt;
        })) {
      return *refusal;
    }
    // The mail goes out after the commit and outside the database's hold: a slow relay must not
    // stall every other request. The token lives only in the mail.
    const bool mailSent = context.mailer.send(
        invitationMail(context.config.publicUrl, *email, created->inviterName, created->issued.token));
    // expires_at is derived from the same now that createInvitation stored, namely now plus
    // 604800000 ms, so it matches the row; mail_sent false still leaves the invitation in place.
    return Reply(json{{"id", created->issued.id},
                      {"email", *email},
                      {"name", name ? json(*name) : json(nullptr)},
                      {"role", *role},
                      {"status", "pending"},
                      {"created_at", formatTime(now)},
                      {"expires_at", formatTime(now + kInvitationValidMillis)},
                      {"mail_sent", mailSent}},
                 201);
  });

  api.del("/collections/{id}/invitations/{invitationId}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      Membership mine;
      if (auto refusal = ownerOfShared(db, id, request.me().userId, mine)) return *refusal;
      // False means this invitation has no link to this collection; the answer is 404 and nothing
      // is committed.
      if (!withdrawInvitation(db, id, request.pathParam(2))) return ApiError::notFound();
      tx.commit();
      return Reply::noContent();
    });
  });
}

} // namespace coffermaster::server
