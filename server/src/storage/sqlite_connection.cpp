// The SQLite backend: one file in WAL mode, written by one server process.
#include <sqlite3.h>

#include "storage/database.h"

namespace coffermaster::server {

namespace {

[[noreturn]] void fail(sqlite3 *db, std::string_view what) {
  throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

class SqliteStatement final : public StatementBackend {
public:
  SqliteStatement(sqlite3 *db, std::string_view sql) : m_db(db) {
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
      fail(db, "prepare");
    }
    m_statement.reset(raw);
  }

  void bindInt(int index, std::int64_t value) override {
    if (sqlite3_bind_int64(m_statement.get(), index, value) != SQLITE_OK) fail(m_db, "bind");
  }
  void bindText(int index, std::string_view value) override {
    if (sqlite3_bind_text64(m_statement.get(), index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK) {
      fail(m_db, "bind");
    }
  }
  void bindBlob(int index, std::string_view bytes) override {
    if (sqlite3_bind_blob64(m_statement.get(), index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
      fail(m_db, "bind");
    }
  }
  void bindNull(int index) override {
    if (sqlite3_bind_null(m_statement.get(), index) != SQLITE_OK) fail(m_db, "bind");
  }

  bool step() override {
    switch (sqlite3_step(m_statement.get())) {
    case SQLITE_ROW: return true;
    case SQLITE_DONE: return false;
    default: fail(m_db, "step");
    }
  }

  std::int64_t columnInt(int index) const override { return sqlite3_column_int64(m_statement.get(), index); }
  std::string_view columnText(int index) const override {
    const auto *text = sqlite3_column_text(m_statement.get(), index);
    const int length = sqlite3_column_bytes(m_statement.get(), index);
    return text ? std::string_view(reinterpret_cast<const char *>(text), static_cast<std::size_t>(length))
                : std::string_view();
  }
  std::string columnBlob(int index) const override {
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement.get(), index));
    const int length = sqlite3_column_bytes(m_statement.get(), index);
    return bytes ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
  }
  bool columnIsNull(int index) const override {
    return sqlite3_column_type(m_statement.get(), index) == SQLITE_NULL;
  }

private:
  struct Finalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
  };
  sqlite3 *m_db;
  std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
};

class SqliteConnection final : public ConnectionBackend {
public:
  explicit SqliteConnection(sqlite3 *db) : m_db(db) {}

  DatabaseKind kind() const override { return DatabaseKind::Sqlite; }
  std::unique_ptr<StatementBackend> prepare(std::string_view sql) override {
    return std::make_unique<SqliteStatement>(m_db.get(), sql);
  }

  void execute(std::string_view sql) override {
    char *message = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(m_db.get(), text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string why = message ? message : "unknown error";
      sqlite3_free(message);
      throw DatabaseError("execute: " + why);
    }
  }

  std::int64_t changes() const override { return sqlite3_changes64(m_db.get()); }

  // IMMEDIATE takes the write lock at once: the checks inside see what the write will change.
  // A deferred read transaction sees one snapshot of the WAL.
  void begin(TransactionKind kind) override {
    execute(kind == TransactionKind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
  }
  void commit() override { execute("COMMIT"); }
  void rollback() override { execute("ROLLBACK"); }

  std::int64_t schemaVersion() override {
    SqliteStatement statement(m_db.get(), "PRAGMA user_version");
    statement.step();
    return statement.columnInt(0);
  }
  void setSchemaVersion(std::int64_t version) override {
    // PRAGMA takes no bound parameters; the value is a number we produce ourselves.
    execute("PRAGMA user_version=" + std::to_string(version));
  }

  bool usable() const override { return true; }

private:
  struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Closer> m_db;
};

} // namespace

Database Database::open(const std::filesystem::path &file) {
  sqlite3 *raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  Database db(std::make_unique<SqliteConnection>(raw));
  if (rc != SQLITE_OK) fail(raw, "open " + file.string());
  sqlite3_busy_timeout(raw, 5000);
  // WAL lets readers run beside the writer; synchronous=FULL makes every acknowledged commit
  // durable even if the machine, not just the process, goes down right after it.
  // A 64 MiB page cache keeps a large vault's rows in memory between full syncs.
  db.execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-65536;");
  auto mode = db.prepare("PRAGMA journal_mode");
  if (!mode.step() || mode.columnText(0) != "wal") throw DatabaseError("the database does not accept WAL mode");
  return db;
}

} // namespace coffermaster::server
