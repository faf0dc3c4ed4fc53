/*
 * Serves the signed-in user's own account: reading it, changing profile settings and changing the
 * master password. A PATCH first reads and validates the body into ProfileChanges; only when no
 * error was recorded are the changes applied and the account read back, in one transaction. A
 * password change compares the presented hash with the stored verifier, replaces the password
 * material and revokes the user's other sessions before committing.
 */
#include "accounts/account_routes.h"

#include "accounts/account_bundle.h"
#include "accounts/account_store.h"
#include "auth/server_secret.h"
#include "auth/session_store.h"
#include "http/api_routes.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "validation/body_reader.h"
#include "vault/revisions.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

// Accepts exactly "#" and six hex digits, such as "#1a2B3c"; the caller turns them into upper
// case.
bool isColor(const json &value) {
  if (!value.is_string()) return false;
  const auto &text = value.get_ref<const std::string &>();
  if (text.size() != 7 || text[0] != '#') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

/// The profile changes of a PATCH, checked; nullopt (with errors recorded) when any is invalid.
struct ProfileChanges {
  std::optional<std::string> name;
  // Left empty, the colour stays as it is; holding an empty inner value, it is written as NULL.
  std::optional<std::optional<std::string>> color; ///< set to none resets the colour
  std::optional<std::string> language;
  std::optional<std::string> theme;
};

// Each setting is read only when its key is present, so an absent key leaves it unchanged; invalid
// values go into errors, which the caller checks before anything is applied.
ProfileChanges readProfileChanges(BodyReader &body, const json &raw, ValidationErrors &errors) {
  ProfileChanges changes;
  if (body.has("name")) changes.name = body.text("name", 1, 100);
  if (body.has("color")) {
    if (body.isNull("color")) {
      changes.color = std::optional<std::string>();
    } else if (isColor(raw["color"])) {
      std::string color = raw["color"].get<std::string>();
      // Stored in upper case, so "#1a2b3c" becomes "#1A2B3C".
      for (auto &c : color) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      changes.color = std::optional(color);
    } else {
      errors.add("color", "", json::array(), "must be # and six hexadecimal digits");
    }
  }
  if (body.has("language")) changes.language = body.oneOf("language", {"de", "en", "pt-BR", "es"});
  if (body.has("theme")) changes.theme = body.oneOf("theme", {"petrol", "nachtblau"});
  return changes;
}

void applyProfileChanges(Database &db, const std::string &userId, const ProfileChanges &changes) {
  const std::int64_t now = nowMillis();
  if (changes.language) {
    db.prepare("UPDATE users SET language = ?, updated_at = ? WHERE id = ?").bind(1, *changes.language).bind(2, now).bind(3, userId).run();
  }
  if (changes.theme) {
    db.prepare("UPDATE users SET theme = ?, updated_at = ? WHERE id = ?").bind(1, *changes.theme).bind(2, now).bind(3, userId).run();
  }
  // Returns before nextRevision when neither name nor colour changes, so a change of language or
  // theme alone takes no revision number.
  if (!changes.name && !changes.color) return;
  // Name and colour are what fellow members see: they take a revision so that sync carries them.
  const std::int64_t revision = nextRevision(db);
  if (changes.name) {
    db.prepare("UPDATE users SET name = ? WHERE id = ?").bind(1, *changes.name).bind(2, userId).run();
  }
  if (changes.color) {
    db.prepare("UPDATE users SET color = ? WHERE id = ?").bindOptional(1, *changes.color).bind(2, userId).run();
  }
  // Name and colour share the single revision taken above, together with updated_at.
  db.prepare("UPDATE users SET revision = ?, updated_at = ? WHERE id = ?").bind(1, revision).bind(2, now).bind(3, userId).run();
}

} // namespace

void registerAccountRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.get("/account", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    return context.database.use([&](Database &db) { return *accountJson(db, request.me().userId); });
  });

  api.patch("/account", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const ProfileChanges changes = readProfileChanges(body, request.body, errors);
    if (!errors.empty()) return errors.toApiError();
    return context.database.use([&](Database &db) {
      Transaction tx(db);
      applyProfileChanges(db, request.me().userId, changes);
      // Read inside the same transaction, so the reply shows the changes just applied.
      json account = *accountJson(db, request.me().userId);
      tx.commit();
      return account;
    });
  });

  api.put("/account/password", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto currentHash = body.bytes("current_auth_hash", kHashBytes);
    // Both reads record into the same errors, so one reply reports every invalid field.
    const auto material = readPasswordMaterial(body);
    if (!errors.empty()) return errors.toApiError();
    const std::string presented = authVerifier(context.secret, *currentHash);
    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      // A wrong current hash returns 403 before the password or any session is touched.
      if (!equalInConstantTime(presented, storedAuthVerifier(db, request.me().userId))) {
        return ApiError{403, "current_password_invalid", "The current master password is wrong.", nullptr};
      }
      replacePassword(db, context.secret, request.me().userId, *material, nowMillis());
      revokeOtherSessions(db, request.me().userId, request.me().tokenHash);
      json account = *accountJson(db, request.me().userId);
      tx.commit();
      return account;
    });
  });
}

} // namespace coffermaster::server
