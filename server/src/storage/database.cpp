#include "storage/database.h"

#include <sqlite3.h>

namespace coffermaster::server {

namespace {

[[noreturn]] void fail(sqlite3 *db, std::string_view what) {
  throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

void Statement::Finalizer::operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
void Database::Closer::operator()(sqlite3 *db) const { sqlite3_close_v2(db); }

Statement::Statement(sqlite3 *db, std::string_view sql) : m_db(db) {
  sqlite3_stmt *raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    fail(db, "prepare");
  }
  m_statement.reset(raw);
}

Statement &Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(m_statement.get(), index, value) != SQLITE_OK) fail(m_db, "bind");
  return *this;
}

Statement &Statement::bind(int index, std::string_view value) {
  if (sqlite3_bind_text64(m_statement.get(), index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK) {
    fail(m_db, "bind");
  }
  return *this;
}

Statement &Statement::bindNull(int index) {
  if (sqlite3_bind_null(m_statement.get(), index) != SQLITE_OK) fail(m_db, "bind");
  return *this;
}

Statement &Statement::bindBlob(int index, std::string_view bytes) {
  if (sqlite3_bind_blob64(m_statement.get(), index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(m_db, "bind");
  }
  return *this;
}

Statement &Statement::bindOptional(int index, const std::optional<std::string> &value) {
  return value ? bind(index, std::string_view(*value)) : bindNull(index);
}

bool Statement::step() {
  switch (sqlite3_step(m_statement.get())) {
  case SQLITE_ROW: return true;
  case SQLITE_DONE: return false;
  default: fail(m_db, "step");
  }
}

void Statement::run() {
  while (step()) {
  }
}

std::int64_t Statement::columnInt(int index) const { return sqlite3_column_int64(m_statement.get(), index); }

std::string Statement::columnText(int index) const {
  const auto *text = sqlite3_column_text(m_statement.get(), index);
  const int length = sqlite3_column_bytes(m_statement.get(), index);
  return text ? std::string(reinterpret_cast<const char *>(text), static_cast<std::size_t>(length)) : std::string();
}

std::string_view Statement::columnTextView(int index) const {
  const auto *text = sqlite3_column_text(m_statement.get(), index);
  const int length = sqlite3_column_bytes(m_statement.get(), index);
  return text ? std::string_view(reinterpret_cast<const char *>(text), static_cast<std::size_t>(length))
              : std::string_view();
}

std::string Statement::columnBlob(int index) const {
  const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement.get(), index));
  const int length = sqlite3_column_bytes(m_statement.get(), index);
  return bytes ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
}

std::optional<std::string> Statement::columnOptionalText(int index) const {
  if (columnIsNull(index)) return std::nullopt;
  return columnText(index);
}

bool Statement::columnIsNull(int index) const {
  return sqlite3_column_type(m_statement.get(), index) == SQLITE_NULL;
}

Database Database::open(const std::filesystem::path &file) {
  sqlite3 *raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  Database db(raw);
  if (rc != SQLITE_OK) fail(raw, "open " + file.string());
  sqlite3_busy_timeout(raw, 5000);
  // WAL lets readers run beside the writer; synchronous=FULL makes every acknowledged commit
  // durable even if the machine, not just the process, goes down right after it.
  // A 64 MiB page cache keeps a large vault's rows in memory between full syncs.
  db.execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-65536;");
  if (db.journalMode() != "wal") throw DatabaseError("the database does not accept WAL mode");
  return db;
}

Statement Database::prepare(std::string_view sql) { return Statement(m_db.get(), sql); }

void Database::execute(std::string_view sql) {
  char *message = nullptr;
  const std::string text(sql);
  if (sqlite3_exec(m_db.get(), text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string why = message ? message : "unknown error";
    sqlite3_free(message);
    throw DatabaseError("execute: " + why);
  }
}

std::int64_t Database::userVersion() {
  auto statement = prepare("PRAGMA user_version");
  statement.step();
  return statement.columnInt(0);
}

void Database::setUserVersion(std::int64_t version) {
  // PRAGMA takes no bound parameters; the value is a number we produce ourselves.
  execute("PRAGMA user_version=" + std::to_string(version));
}

std::string Database::journalMode() {
  auto statement = prepare("PRAGMA journal_mode");
  statement.step();
  return statement.columnText(0);
}

std::int64_t Database::changes() { return sqlite3_changes64(m_db.get()); }

Transaction::Transaction(Database &db) : m_db(db) { m_db.execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!m_open) return;
  try {
    m_db.execute("ROLLBACK");
  } catch (const DatabaseError &) {
    // A failed rollback leaves SQLite to roll back when the connection closes.
  }
}

void Transaction::commit() {
  m_db.execute("COMMIT");
  m_open = false;
}

} // namespace coffermaster::server
