#pragma once
// The database schema as an ordered list of migrations. The database's user_version is the
// number of migrations applied; opening the server applies the missing ones, each in its own
// transaction, so a crash in the middle leaves the previous version intact.

#include <cstdint>
#include <span>
#include <string_view>

namespace coffermaster::server {

class Database;

std::span<const std::string_view> schemaMigrations();

/// Brings the database to the newest schema. Refuses a database written by a newer server.
void migrateSchema(Database &db);

} // namespace coffermaster::server
