#pragma once
// The few places where the server's SQL reads differently on PostgreSQL, rewritten mechanically
// so that queries and migrations are written once:
//  - parameters: SQLite's `?` and `?N` become `$N` (a bare `?` takes the next number after the
//    highest one so far, as in SQLite);
//  - schema: INTEGER becomes BIGINT (SQLite's integers have 64 bits), BLOB becomes BYTEA, TEXT
//    compares and sorts by bytes (COLLATE "C", as in SQLite, whatever the database's locale),
//    SQLite's table options (STRICT, WITHOUT ROWID) go, and the one time function used in a
//    migration is PostgreSQL's own.
// Quoted texts and identifiers are left alone.

#include <string>
#include <string_view>

namespace coffermaster::server {

struct PostgresQuery {
  std::string sql;
  int parameterCount = 0;
};

PostgresQuery postgresQuery(std::string_view sqliteSql);
std::string postgresSchema(std::string_view sqliteSchemaSql);

} // namespace coffermaster::server
