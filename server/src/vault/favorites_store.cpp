/*
 * Reads and writes each user's single favorites row, kept as sealed JSON text with a revision the
 * caller chooses.
 */
#include "vault/favorites_store.h"

#include "storage/database.h"

namespace coffermaster::server {

using nlohmann::json;

json favoritesJson(Database &db, const std::string &userId) {
  auto row = db.prepare("SELECT revision, encrypted_favorites FROM favorites WHERE user_id = ?");
  row.bind(1, userId);
  if (!row.step()) return nullptr;
  return {{"revision", row.columnInt(0)}, {"encrypted_favorites", json::parse(row.columnText(1))}};
}

void saveFavorites(Database &db, const std::string &userId, const json &sealed, std::int64_t revision) {
  // An upsert: the first save inserts the row, and each later save replaces both the revision and
  // the payload.
  db.prepare(
        "INSERT INTO favorites(user_id, revision, encrypted_favorites) VALUES (?, ?, ?) "
        "ON CONFLICT(user_id) DO UPDATE SET revision = excluded.revision, "
        "encrypted_favorites = excluded.encrypted_favorites")
      .bind(1, userId)
      .bind(2, revision)
      .bind(3, sealed.dump())
      .run();
}

} // namespace coffermaster::server
