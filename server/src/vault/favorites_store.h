#pragma once
// One sealed favorites record per user, with its own revision for optimistic concurrency.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

class Database;

/// {revision, encrypted_favorites}, or null for a user who never saved favorites.
nlohmann::json favoritesJson(Database &db, const std::string &userId);
void saveFavorites(Database &db, const std::string &userId, const nlohmann::json &sealed, std::int64_t revision);

} // namespace coffermaster::server
