#pragma once
// Copies a server's data from its SQLite file into an empty PostgreSQL database, row by row and
// in one transaction on each side: the source is held against writers for the copy, and the
// target receives everything or nothing. Revisions, the horizon, sessions and the secret's
// fingerprint are rows like any other, so clients keep their sessions and sync cursors.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace coffermaster::server {

class Database;

/// Told after each table: its name and the rows copied.
using CopyProgress = std::function<void(std::string_view table, std::int64_t rows)>;

/// Both databases at the newest schema. Throws DatabaseError, also when the target holds data
/// (any row beyond what the migrations themselves write) or the source has a table the copy
/// does not know.
void copyIntoEmptyDatabase(Database &source, Database &target, const CopyProgress &progress);

} // namespace coffermaster::server
