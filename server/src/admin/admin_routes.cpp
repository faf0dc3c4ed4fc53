/*
 * Administrator endpoints: each handler checks the caller's role first and answers 403 before
 * reading the body or the database. Users are listed through one shared SELECT prefix,
 * kUserColumns, which the list and the single-user lookup extend with ORDER BY or WHERE and turn
 * into JSON through adminUserFrom. Deleting another account uses the same preview, check and
 * deletion functions as the own-account route, but asks for no password, and the preview is of the
 * target with the admin as requester.
 */
#include "admin/admin_routes.h"

#include "accounts/account_deletion.h"
#include "http/api_routes.h"
#include "invitations/invitation_store.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "validation/body_reader.h"
#include "vault/revisions.h"
#include "vault/vault_errors.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

ApiError adminsOnly() { return ApiError{403, "forbidden", "Only administrators may do this.", nullptr}; }

ApiError lastAdmin() { return ApiError{422, "last_admin", "At least one administrator must remain.", nullptr}; }

// The trailing space lets callers append a clause directly; the last column counts the user's
// memberships, reported as collections_count.
constexpr char kUserColumns[] =
    "SELECT u.id, u.name, u.email, u.color, u.role, u.last_activity_at, "
    "(SELECT count(*) FROM memberships m WHERE m.user_id = u.id) FROM users u ";

// is_self is true only on the row of the caller.
json adminUserFrom(const Statement &row, const std::string &selfId) {
  const auto color = row.columnOptionalText(3);
  return {{"id", row.columnText(0)},
          {"name", row.columnText(1)},
          {"email", row.columnText(2)},
          {"color", color ? json(*color) : json(nullptr)},
          {"role", row.columnText(4)},
          {"is_self", row.columnText(0) == selfId},
          {"last_activity_at", row.columnIsNull(5) ? json(nullptr) : json(formatTime(row.columnInt(5)))},
          {"collections_count", row.columnInt(6)}};
}

std::optional<json> adminUser(Database &db, const std::string &userId, const std::string &selfId) {
  auto row = db.prepare(std::string(kUserColumns) + "WHERE u.id = ?");
  row.bind(1, userId);
  if (!row.step()) return std::nullopt;
  return adminUserFrom(row, selfId);
}

std::int64_t adminCount(Database &db) {
  auto count = db.prepare("SELECT count(*) FROM users WHERE role = 'admin'");
  count.step();
  return count.columnInt(0);
}

// Reads the role carried by the request's signed-in identity; the database is not queried for it.
bool isAdmin(const ApiRequest &request) { return request.me().role == "admin"; }

} // namespace

void registerAdminRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.get("/admin/users", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    if (!isAdmin(request)) return adminsOnly();
    return context.database.read([&](Database &db) -> Reply {
      json users = json::array();
      auto rows = db.prepare(std::string(kUserColumns) + "ORDER BY u.name, u.id");
      while (rows.step()) users.push_back(adminUserFrom(rows, request.me().userId));
      json invitations = json::array();
      for (auto &invitation : allInvitations(db, nowMillis())) {
        const std::string state = invitation["status"];
        if (state == "pending" || state == "expired") invitations.push_back(std::move(invitation));
      }
      return json{{"users", std::move(users)}, {"invitations", std::move(invitations)}};
    });
  });

  api.patch("/admin/users/{id}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    if (!isAdmin(request)) return adminsOnly();
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto role = body.oneOf("role", {"admin", "user"});
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      const auto user = adminUser(db, id, request.me().userId);
      // Order matters: an unknown id gives 404 before the self check, and the self check comes
      // before the last-admin check.
      if (!user) return ApiError::notFound();
      if (id == request.me().userId) {
        return ApiError{422, "self_role_change", "You cannot change your own role.", nullptr};
      }
      // Refuses only a demotion that would leave no admin: with one admin, turning them into a
      // user gives 422 last_admin, while with two it is allowed. Setting admin on an admin is
      // never refused here.
      if ((*user)["role"] == "admin" && *role != "admin" && adminCount(db) <= 1) return lastAdmin();
      db.prepare("UPDATE users SET role = ?, updated_at = ? WHERE id = ?").bind(1, *role).bind(2, nowMillis()).bind(3, id).run();
      // Read back after the update, so the reply shows the new role.
      json changed = *adminUser(db, id, request.me().userId);
      tx.commit();
      return changed;
    });
  });

  api.get("/admin/users/{id}/deletion-preview", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    if (!isAdmin(request)) return adminsOnly();
    return context.database.read([&](Database &db) -> Reply {
      // The admin's id is passed as requester, so requester_role shows the admin's own role in
      // each collection, not the target's.
      const auto preview = deletionPreview(db, request.pathParam(1), request.me().userId);
      if (!preview) return ApiError::notFound();
      return preview->toJson();
    });
  });

  api.del("/admin/users/{id}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    if (!isAdmin(request)) return adminsOnly();
    ValidationErrors errors;
    const auto successors = readSuccessors(request.body, errors);
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      const std::string id = request.pathParam(1);
      // The own account is deleted with the master password (DELETE /account).
      if (id == request.me().userId) {
        return ApiError{403, "forbidden", "Delete your own account with your master password.", nullptr};
      }
      // Built inside the transaction; when checkDeletion refuses, the reply returns before
      // anything is written.
      const auto preview = deletionPreview(db, id, request.me().userId);
      if (!preview) return ApiError::notFound();
      if (auto refusal = checkDeletion(*preview, *successors)) return *refusal;
      deleteAccount(db, *preview, *successors, nextRevision(db), nowMillis());
      tx.commit();
      return Reply::noContent();
    });
  });

  api.del("/admin/invitations/{id}", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    if (!isAdmin(request)) return adminsOnly();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      // When revokeInvitation reports false, the answer is 404 and the transaction is not
      // committed.
      if (!revokeInvitation(db, request.pathParam(1))) return ApiError::notFound();
      tx.commit();
      return Reply::noContent();
    });
  });
}

} // namespace coffermaster::server
