#include "storage/database_copy.h"

#include <set>
#include <vector>

#include "storage/database.h"
#include "storage/schema.h"

namespace coffermaster::server {

namespace {

enum class ColumnType { Integer, Text, Blob };

struct Column {
  std::string name;
  ColumnType type;
};

// Only the exact declared types "INTEGER" and "BLOB" are kept. Any other type, such as "TEXT",
// "REAL" or an empty one, is copied as text.
std::vector<Column> columnsOf(Database &source, std::string_view table) {
  // The table name comes from the schema's own list, never from outside.
  auto rows = source.prepare("SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
  rows.bind(1, table);
  std::vector<Column> columns;
  while (rows.step()) {
    const std::string type = rows.columnText(1);
    columns.push_back({rows.columnText(0), type == "INTEGER" ? ColumnType::Integer
                                           : type == "BLOB"  ? ColumnType::Blob
                                                             : ColumnType::Text});
  }
  return columns;
}

void refuseUnknownTables(Database &source) {
  const auto tables = schemaTables();
  const std::set<std::string_view> known(tables.begin(), tables.end());
  // The escape makes the underscore literal instead of a LIKE wildcard, so only names starting
  // with "sqlite_" are skipped as SQLite's own tables.
  auto rows = source.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  while (rows.step()) {
    if (!known.contains(rows.columnTextView(0))) {
      throw DatabaseError("the copy does not know the table " + rows.columnText(0));
    }
  }
}

// The table name is concatenated into the SQL, so callers pass only names from schemaTables.
std::int64_t count(Database &db, std::string_view table) {
  auto rows = db.prepare("SELECT count(*) FROM " + std::string(table));
  rows.step();
  return rows.columnInt(0);
}

/// Empty: no rows but those the migrations write (the creation time, the revision counter at 0)
/// and the fingerprint of a server that started on it without writing anything.
void refuseDataInTarget(Database &target) {
  for (const std::string_view table : schemaTables()) {
    // Both tables are filled by the migrations. revision_state is checked below instead; a target
    // with no revision_state row passes.
    if (table == "server_settings" || table == "revision_state") continue;
    if (count(target, table) > 0) {
      throw DatabaseError("the target database is not empty (" + std::string(table) + " has rows)");
    }
  }
  auto revision = target.prepare("SELECT current FROM revision_state");
  if (revision.step() && revision.columnInt(0) != 0) {
    throw DatabaseError("the target database is not empty (its revision is not 0)");
  }
}

std::int64_t copyTable(Database &source, Database &target, std::string_view table) {
  const auto columns = columnsOf(source, table);
  std::string names;
  std::string placeholders;
  for (const auto &column : columns) {
    names += (names.empty() ? "" : ", ") + column.name;
    placeholders += placeholders.empty() ? "?" : ", ?";
  }
  // The SELECT and the INSERT list the columns in the same order, so source column i binds to
  // parameter i + 1.
  auto rows = source.prepare("SELECT " + names + " FROM " + std::string(table));
  const std::string insert = "INSERT INTO " + std::string(table) + "(" + names + ") VALUES (" + placeholders + ")";
  std::int64_t copied = 0;
  while (rows.step()) {
    // A fresh Statement is needed for each row, since PostgresStatement runs its query only on its
    // first step(). The Postgres backend reuses its server-side preparation for each distinct SQL
    // and set of parameter types.
    auto statement = target.prepare(insert);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const int at = static_cast<int>(i);
      // Null is checked first, so a null value is copied as null rather than read through a typed
      // getter.
      if (rows.columnIsNull(at)) {
        statement.bindNull(at + 1);
      } else if (columns[i].type == ColumnType::Integer) {
        statement.bind(at + 1, rows.columnInt(at));
      } else if (columns[i].type == ColumnType::Blob) {
        statement.bindBlob(at + 1, rows.columnBlob(at));
      } else {
        statement.bind(at + 1, rows.columnTextView(at));
      }
    }
    statement.run();
    ++copied;
  }
  return copied;
}

} // namespace

void copyIntoEmptyDatabase(Database &source, Database &target, const CopyProgress &progress) {
  Transaction reading(source); // keeps a running server from writing while the copy is taken
  Transaction writing(target);
  refuseUnknownTables(source);
  refuseDataInTarget(target);
  // The rows the migrations wrote make way for the source's own.
  target.execute("DELETE FROM server_settings; DELETE FROM revision_state");
  for (const std::string_view table : schemaTables()) {
    const std::int64_t copied = copyTable(source, target, table);
    // The target table was empty before the copy, so its count must equal the rows inserted. For
    // example, 120 rows read and 120 counted passes.
    if (count(target, table) != copied) throw DatabaseError("the copy of " + std::string(table) + " is incomplete");
    progress(table, copied);
  }
  // Only the target commits. The source transaction only read, and it rolls back when `reading` is
  // destroyed.
  writing.commit();
}

} // namespace coffermaster::server
