#include "storage/schema.h"

#include <array>
#include <string>

#include "storage/database.h"

namespace coffermaster::server {

namespace {

// Append only: a migration that has shipped is never edited, a change is a new entry.
constexpr std::array<std::string_view, 1> kMigrations{
    R"sql(
      CREATE TABLE server_settings (
        key   TEXT PRIMARY KEY NOT NULL,
        value TEXT NOT NULL
      ) STRICT;
      INSERT INTO server_settings(key, value) VALUES ('created_at', strftime('%Y-%m-%dT%H:%M:%SZ', 'now'));
    )sql",
};

} // namespace

std::span<const std::string_view> schemaMigrations() { return kMigrations; }

void migrateSchema(Database &db) {
  const auto migrations = schemaMigrations();
  const auto current = db.userVersion();
  if (current > static_cast<std::int64_t>(migrations.size())) {
    throw DatabaseError("the database was written by a newer server (schema " + std::to_string(current) + ")");
  }
  for (auto version = current; version < static_cast<std::int64_t>(migrations.size()); ++version) {
    Transaction tx(db);
    db.execute(migrations[static_cast<std::size_t>(version)]);
    db.setUserVersion(version + 1);
    tx.commit();
  }
}

} // namespace coffermaster::server
