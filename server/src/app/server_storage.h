#pragma once
// Where the server keeps its data: the SQLite file in the data folder, or the PostgreSQL database
// the options or the configuration name. Opening applies the schema's migrations.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "storage/shared_database.h"

namespace coffermaster::server {

inline constexpr char kDatabaseFile[] = "coffermaster.sqlite3";

struct StorageChoice {
  std::optional<std::string> databaseUrl; ///< PostgreSQL when set
  std::filesystem::path dataDir;          ///< the SQLite file's folder otherwise
  std::size_t connections = 8;            ///< PostgreSQL connections at most
};

/// Opened and migrated; throws DatabaseError.
std::unique_ptr<SharedDatabase> openServerDatabase(const StorageChoice &choice);

} // namespace coffermaster::server
