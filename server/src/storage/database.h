#pragma once
// A thin RAII layer over SQLite. Every value goes in through bound parameters; statements are
// finalised and transactions rolled back by their destructors.
//
//   Database db = Database::open(dataDir / "coffermaster.sqlite3");
//   Transaction tx(db);
//   db.prepare("INSERT INTO settings(key, value) VALUES (?, ?)").bind(1, "k").bind(2, "v").run();
//   tx.commit();
//
// Failures throw DatabaseError: the server treats them as faults, answered in one place.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace coffermaster::server {

class DatabaseError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class Statement {
public:
  Statement(sqlite3 *db, std::string_view sql);

  Statement &bind(int index, std::int64_t value);
  Statement &bind(int index, std::string_view value);
  Statement &bindNull(int index);
  Statement &bindBlob(int index, std::string_view bytes);
  Statement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
  Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
  /// Binds the text, or null when absent.
  Statement &bindOptional(int index, const std::optional<std::string> &value);

  /// Advances to the next row; false when there is none.
  bool step();
  /// Runs a statement that yields no rows.
  void run();

  std::int64_t columnInt(int index) const;
  std::string columnText(int index) const;
  /// The text without a copy; valid until the next step() or the statement's end.
  std::string_view columnTextView(int index) const;
  std::string columnBlob(int index) const;
  bool columnIsNull(int index) const;
  std::optional<std::string> columnOptionalText(int index) const;

private:
  struct Finalizer {
    void operator()(sqlite3_stmt *statement) const;
  };
  sqlite3 *m_db;
  std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
};

class Database {
public:
  /// Opens or creates the database file in WAL mode with foreign keys enforced.
  static Database open(const std::filesystem::path &file);

  Statement prepare(std::string_view sql);
  /// Runs one or more statements without parameters (schema changes, pragmas).
  void execute(std::string_view sql);

  std::int64_t userVersion();
  void setUserVersion(std::int64_t version);
  std::string journalMode();
  /// Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes();

private:
  struct Closer {
    void operator()(sqlite3 *db) const;
  };
  explicit Database(sqlite3 *db) : m_db(db) {}
  std::unique_ptr<sqlite3, Closer> m_db;
};

/// BEGIN IMMEDIATE on construction; rolls back unless commit() was called.
class Transaction {
public:
  explicit Transaction(Database &db);
  ~Transaction();
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;

  void commit();

private:
  Database &m_db;
  bool m_open = true;
};

} // namespace coffermaster::server
