/*
 * Registers two signed-in endpoints. PUT /favorites replaces the caller's sealed favourites under
 * optimistic concurrency: the client names the revision it last saw, or null for none, and on a
 * mismatch the reply carries the current record instead of writing. GET /users/lookup finds
 * another account by normalised e-mail address and returns only its id, name, public key and
 * colour.
 */
#include "vault/people_routes.h"

#include "http/api_routes.h"
#include "storage/shared_database.h"
#include "validation/body_reader.h"
#include "vault/favorites_store.h"
#include "vault/revisions.h"
#include "vault/vault_errors.h"

namespace coffermaster::server {

using nlohmann::json;

void registerPeopleRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.put("/favorites", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    // Null means the client believes no favourites exist yet; the upper bound 9007199254740991 is
    // 2^53−1, the largest integer a JSON number keeps exactly.
    const auto expected = body.integerOrNull("expected_revision", 0, 9007199254740991);
    const auto sealed = body.envelope("encrypted_favorites", kMaxItemCiphertextChars);
    // Every field problem is gathered before any reply, and the optionals are dereferenced only
    // after this check passes.
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      json current = favoritesJson(db, request.me().userId);
      // Absent favourites become nullopt so they compare equal to a null expected_revision. For
      // example, a first save sending null against no record writes; a second client still sending
      // null after favourites exist at revision 5 gets a conflict.
      const std::optional<std::int64_t> currentRevision =
          current.is_null() ? std::nullopt : std::optional(current["revision"].get<std::int64_t>());
      if (*expected != currentRevision) return revisionConflict(std::move(current));
      // Takes a fresh server revision inside this transaction; the record is read again afterwards
      // so the reply shows exactly what was stored.
      saveFavorites(db, request.me().userId, *sealed, nextRevision(db));
      json saved = favoritesJson(db, request.me().userId);
      tx.commit();
      return saved;
    });
  });

  api.get("/users/lookup", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    // A missing `email` parameter becomes the empty string, which fails the address check below
    // and answers a field error.
    const std::string email = normalizeEmail(request.query("email").value_or(""));
    if (!isEmailAddress(email)) return fieldError("email", "email", json::array(), "must be an e-mail address");
    return context.database.use([&](Database &db) -> Reply {
      auto row = db.prepare("SELECT id, name, public_key, color FROM users WHERE email = ?");
      row.bind(1, email);
      if (!row.step()) return ApiError{404, "user_not_found", "There is no account with this address.", nullptr};
      // Colour may be NULL in the row; it is sent as JSON null rather than left out.
      const auto color = row.columnOptionalText(3);
      return json{{"user",
                   {{"id", row.columnText(0)},
                    {"name", row.columnText(1)},
                    {"public_key", row.columnText(2)},
                    {"color", color ? json(*color) : json(nullptr)}}}};
    });
  });
}

} // namespace coffermaster::server
