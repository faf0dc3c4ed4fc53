#pragma once
// A thin RAII layer over the server's database: SQLite (one file, one process) or PostgreSQL
// (one database shared by any number of server processes). The same SQL runs on both; every
// value goes in through bound parameters (`?` or `?N`); statements are released and
// transactions rolled back by their destructors.
//
//   Database db = Database::open(dataDir / "coffermaster.sqlite3");   // or Database::connect(url)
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

namespace coffermaster::server {

class DatabaseError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class DatabaseKind { Sqlite, Postgres };

/// How a transaction holds the database.
enum class TransactionKind {
  /// Serialised with every other writer on the database, also in other processes: a check and
  /// the write that depends on it cannot be interleaved, and revisions commit in their order.
  Write,
  /// A read-only view of one committed state, whatever commits meanwhile.
  Snapshot,
};

class StatementBackend {
public:
  virtual ~StatementBackend() = default;
  virtual void bindInt(int index, std::int64_t value) = 0;
  virtual void bindText(int index, std::string_view value) = 0;
  virtual void bindBlob(int index, std::string_view bytes) = 0;
  virtual void bindNull(int index) = 0;
  virtual bool step() = 0;
  virtual std::int64_t columnInt(int index) const = 0;
  virtual std::string_view columnText(int index) const = 0;
  virtual std::string columnBlob(int index) const = 0;
  virtual bool columnIsNull(int index) const = 0;
};

class ConnectionBackend {
public:
  virtual ~ConnectionBackend() = default;
  virtual DatabaseKind kind() const = 0;
  virtual std::unique_ptr<StatementBackend> prepare(std::string_view sql) = 0;
  virtual void execute(std::string_view sql) = 0;
  virtual std::int64_t changes() const = 0;
  virtual void begin(TransactionKind kind) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual std::int64_t schemaVersion() = 0;
  virtual void setSchemaVersion(std::int64_t version) = 0;
  /// False once the connection is lost; a pool then drops it.
  virtual bool usable() const = 0;
};

class Statement {
public:
  explicit Statement(std::unique_ptr<StatementBackend> backend) : m_backend(std::move(backend)) {}

  Statement &bind(int index, std::int64_t value);
  Statement &bind(int index, std::string_view value);
  Statement &bindNull(int index);
  Statement &bindBlob(int index, std::string_view bytes);
  Statement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
  Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
  /// Binds the text, or null when absent.
  Statement &bindOptional(int index, const std::optional<std::string> &value);

  /// Advances to the next row; false when there is none.
  bool step() { return m_backend->step(); }
  /// Runs a statement that yields no rows.
  void run();

  std::int64_t columnInt(int index) const { return m_backend->columnInt(index); }
  std::string columnText(int index) const { return std::string(m_backend->columnText(index)); }
  /// The text without a copy; valid until the next step() or the statement's end.
  std::string_view columnTextView(int index) const { return m_backend->columnText(index); }
  std::string columnBlob(int index) const { return m_backend->columnBlob(index); }
  bool columnIsNull(int index) const { return m_backend->columnIsNull(index); }
  std::optional<std::string> columnOptionalText(int index) const;

private:
  std::unique_ptr<StatementBackend> m_backend;
};

class Database {
public:
  /// Opens or creates the SQLite file in WAL mode with foreign keys enforced.
  static Database open(const std::filesystem::path &file);
  /// Connects to a PostgreSQL database (postgresql://user@host/db); the URL never reaches an
  /// error text, since it may hold a password.
  static Database connect(const std::string &url);

  DatabaseKind kind() const { return m_backend->kind(); }
  Statement prepare(std::string_view sql) { return Statement(m_backend->prepare(sql)); }
  /// Runs one or more statements without parameters (schema changes, settings).
  void execute(std::string_view sql) { m_backend->execute(sql); }

  /// How many migrations the database has had (see storage/schema.h).
  std::int64_t schemaVersion() { return m_backend->schemaVersion(); }
  void setSchemaVersion(std::int64_t version) { m_backend->setSchemaVersion(version); }
  /// Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const { return m_backend->changes(); }
  bool usable() const { return m_backend->usable(); }

private:
  friend class Transaction;
  explicit Database(std::unique_ptr<ConnectionBackend> backend) : m_backend(std::move(backend)) {}
  std::unique_ptr<ConnectionBackend> m_backend;
};

/// Begins on construction; rolls back unless commit() was called.
class Transaction {
public:
  explicit Transaction(Database &db, TransactionKind kind = TransactionKind::Write);
  ~Transaction();
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;

  void commit();

private:
  Database &m_db;
  bool m_open = true;
};

} // namespace coffermaster::server
