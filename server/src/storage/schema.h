#pragma once
// The database schema as an ordered list of migrations, the same on SQLite and PostgreSQL: each
// is written once, in SQL both understand, and rewritten for PostgreSQL by postgresSchema(). The
// schema version (SQLite's user_version, PostgreSQL's schema_version table) is the number of
// migrations applied; opening the server applies the missing ones, each in its own transaction,
// so a crash in the middle leaves the previous version intact.

#include <cstdint>
#include <span>
#include <string_view>

namespace coffermaster::server {

class Database;

std::span<const std::string_view> schemaMigrations();
/// Every table, parents before the tables whose foreign keys point at them.
std::span<const std::string_view> schemaTables();

/// Brings the database to the newest schema. Refuses a database written by a newer server.
void migrateSchema(Database &db);

} // namespace coffermaster::server
