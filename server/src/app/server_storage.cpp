/*
 * Opens the SQLite file in the data folder when no PostgreSQL address is given, and otherwise
 * connects to PostgreSQL. In both cases the schema is migrated before the database is shared.
 */
#include "app/server_storage.h"

#include "storage/schema.h"

namespace coffermaster::server {

std::unique_ptr<SharedDatabase> openServerDatabase(const StorageChoice &choice) {
  if (!choice.databaseUrl) {
    Database db = Database::open(choice.dataDir / kDatabaseFile);
    migrateSchema(db);
    return std::make_unique<SharedDatabase>(std::move(db));
  }
  Database first = Database::connect(*choice.databaseUrl);
  migrateSchema(first);
  // SharedDatabase receives the migrated first connection, a factory that connects again with a
  // copy of the address, and the connection limit.
  return std::make_unique<SharedDatabase>(
      std::move(first), [url = *choice.databaseUrl] { return Database::connect(url); }, choice.connections);
}

} // namespace coffermaster::server
