// The PostgreSQL backend: one database that any number of server processes share.
//
// Writers are serialised across processes by one transaction-scoped advisory lock, taken first
// thing in every write transaction: the same guarantee as SQLite's single writer. So a check and
// the write that depends on it see the same state, revisions are taken from the counter row and
// committed in their order (a later revision never becomes visible before an earlier one), and a
// rolled-back change gives its revision back. Readers are never blocked; a snapshot transaction
// sees one committed state.
#include <charconv>
#include <unordered_map>
#include <vector>

#include <libpq-fe.h>

#include "storage/database.h"
#include "storage/postgres_sql.h"

namespace coffermaster::server {

namespace {

// pg_type OIDs of the parameter types the server binds.
constexpr Oid kInt8 = 20;
constexpr Oid kText = 25;
constexpr Oid kBytea = 17;

/// The key of the advisory lock that every writer takes ("COFFER" and 1). Advisory locks are
/// scoped to one database, so servers of different databases in one cluster do not meet.
constexpr std::int64_t kWriterLock = 0x434F46464552'0001;

struct ResultClear {
  void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

/// The error's primary message and SQLSTATE, without its detail, which may quote stored values.
std::string errorText(const PGresult *result, PGconn *connection) {
  const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string text = primary ? primary : PQerrorMessage(connection);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (state) text += std::string(" (") + state + ')';
  return text;
}

class PostgresConnection;

class PostgresStatement final : public StatementBackend {
public:
  PostgresStatement(PostgresConnection &connection, std::string_view sql);

  void bindInt(int index, std::int64_t value) override { set(index, std::to_string(value), kInt8, 0); }
  void bindText(int index, std::string_view value) override { set(index, std::string(value), kText, 1); }
  void bindBlob(int index, std::string_view bytes) override { set(index, std::string(bytes), kBytea, 1); }
  void bindNull(int index) override {
    check(index);
    m_null[static_cast<std::size_t>(index - 1)] = true;
    m_types[static_cast<std::size_t>(index - 1)] = 0;
  }

  bool step() override;

  std::int64_t columnInt(int index) const override {
    const std::string_view text = columnText(index);
    if (text == "t") return 1;
    if (text == "f") return 0;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }
  std::string_view columnText(int index) const override {
    return {PQgetvalue(m_result.get(), m_row, index),
            static_cast<std::size_t>(PQgetlength(m_result.get(), m_row, index))};
  }
  std::string columnBlob(int index) const override;
  bool columnIsNull(int index) const override { return PQgetisnull(m_result.get(), m_row, index) != 0; }

private:
  void check(int index) const {
    if (index < 1 || index > m_query.parameterCount) {
      throw DatabaseError("bind: the statement has no parameter " + std::to_string(index));
    }
  }
  void set(int index, std::string value, Oid type, int format) {
    check(index);
    const auto at = static_cast<std::size_t>(index - 1);
    m_values[at] = std::move(value);
    m_null[at] = false;
    m_types[at] = type;
    m_formats[at] = format;
  }

  PostgresConnection &m_connection;
  PostgresQuery m_query;
  std::vector<std::string> m_values;
  std::vector<bool> m_null;
  std::vector<Oid> m_types;
  std::vector<int> m_formats;
  Result m_result;
  int m_row = -1;
};

class PostgresConnection final : public ConnectionBackend {
public:
  explicit PostgresConnection(PGconn *connection) : m_connection(connection) {}

  DatabaseKind kind() const override { return DatabaseKind::Postgres; }
  std::unique_ptr<StatementBackend> prepare(std::string_view sql) override {
    return std::make_unique<PostgresStatement>(*this, sql);
  }

  void execute(std::string_view sql) override {
    Result result(PQexec(m_connection.get(), std::string(sql).c_str()));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      throw DatabaseError("execute: " + errorText(result.get(), m_connection.get()));
    }
    noteChanges(result.get());
  }

  std::int64_t changes() const override { return m_changes; }

  void begin(TransactionKind kind) override {
    if (kind == TransactionKind::Write) {
      execute("BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kWriterLock) + ")");
    } else {
      execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
  }
  void commit() override {
    Result result(PQexec(m_connection.get(), "COMMIT"));
    // A transaction that failed earlier "commits" as a rollback.
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK || std::string_view(PQcmdStatus(result.get())) != "COMMIT") {
      throw DatabaseError("commit: " + errorText(result.get(), m_connection.get()));
    }
  }
  void rollback() override { execute("ROLLBACK"); }

  std::int64_t schemaVersion() override {
    PostgresStatement exists(*this, "SELECT to_regclass('schema_version') IS NOT NULL");
    if (!exists.step() || exists.columnInt(0) == 0) return 0;
    PostgresStatement version(*this, "SELECT version FROM schema_version");
    return version.step() ? version.columnInt(0) : 0;
  }
  void setSchemaVersion(std::int64_t version) override {
    execute("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL); DELETE FROM schema_version");
    PostgresStatement insert(*this, "INSERT INTO schema_version(version) VALUES (?)");
    insert.bindInt(1, version);
    while (insert.step()) {
    }
  }

  bool usable() const override {
    return PQstatus(m_connection.get()) == CONNECTION_OK && PQtransactionStatus(m_connection.get()) == PQTRANS_IDLE;
  }

  /// Runs the statement, prepared once per connection and parameter types.
  Result run(const PostgresQuery &query, const std::vector<const char *> &values, const std::vector<int> &lengths,
             const std::vector<int> &formats, const std::vector<Oid> &types) {
    std::string key = query.sql;
    key += '\x1f';
    for (const Oid type : types) key += std::to_string(type) + ',';
    auto found = m_prepared.find(key);
    if (found == m_prepared.end()) {
      const std::string name = "q" + std::to_string(m_prepared.size() + 1);
      Result prepared(PQprepare(m_connection.get(), name.c_str(), query.sql.c_str(), query.parameterCount,
                                types.data()));
      if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
        throw DatabaseError("prepare: " + errorText(prepared.get(), m_connection.get()));
      }
      found = m_prepared.emplace(std::move(key), name).first;
    }
    Result result(PQexecPrepared(m_connection.get(), found->second.c_str(), query.parameterCount, values.data(),
                                 lengths.data(), formats.data(), 0));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      throw DatabaseError("step: " + errorText(result.get(), m_connection.get()));
    }
    noteChanges(result.get());
    return result;
  }

private:
  void noteChanges(const PGresult *result) {
    const std::string_view command = PQcmdStatus(const_cast<PGresult *>(result));
    if (command.starts_with("INSERT") || command.starts_with("UPDATE") || command.starts_with("DELETE")) {
      const std::string_view count = PQcmdTuples(const_cast<PGresult *>(result));
      m_changes = 0;
      std::from_chars(count.data(), count.data() + count.size(), m_changes);
    }
  }

  struct Closer {
    void operator()(PGconn *connection) const { PQfinish(connection); }
  };
  std::unique_ptr<PGconn, Closer> m_connection;
  std::unordered_map<std::string, std::string> m_prepared;
  std::int64_t m_changes = 0;
};

PostgresStatement::PostgresStatement(PostgresConnection &connection, std::string_view sql)
    : m_connection(connection), m_query(postgresQuery(sql)) {
  const auto count = static_cast<std::size_t>(m_query.parameterCount);
  m_values.resize(count);
  m_null.assign(count, true); // as in SQLite, a parameter left unbound is null
  m_types.assign(count, 0);
  m_formats.assign(count, 0);
}

bool PostgresStatement::step() {
  if (!m_result) {
    std::vector<const char *> values(m_values.size());
    std::vector<int> lengths(m_values.size());
    for (std::size_t i = 0; i < m_values.size(); ++i) {
      values[i] = m_null[i] ? nullptr : m_values[i].c_str();
      lengths[i] = static_cast<int>(m_values[i].size());
    }
    m_result = m_connection.run(m_query, values, lengths, m_formats, m_types);
  }
  return ++m_row < PQntuples(m_result.get());
}

std::string PostgresStatement::columnBlob(int index) const {
  if (columnIsNull(index)) return {};
  std::size_t length = 0;
  unsigned char *bytes =
      PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(m_result.get(), m_row, index)), &length);
  if (!bytes) throw DatabaseError("cannot read a binary column");
  std::string result(reinterpret_cast<const char *>(bytes), length);
  PQfreemem(bytes);
  return result;
}

} // namespace

Database Database::connect(const std::string &url) {
  const char *keywords[] = {"dbname", "fallback_application_name", "client_encoding", nullptr};
  const char *values[] = {url.c_str(), "coffermaster-server", "UTF8", nullptr};
  PGconn *raw = PQconnectdbParams(keywords, values, 1);
  auto connection = std::make_unique<PostgresConnection>(raw);
  if (!raw) throw DatabaseError("cannot connect to PostgreSQL: out of memory");
  if (PQstatus(raw) != CONNECTION_OK) {
    std::string why = PQerrorMessage(raw);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    throw DatabaseError("cannot connect to PostgreSQL: " + why);
  }
  // Notices (an existing table skipped, say) are for people at a console, not for the log.
  PQsetNoticeProcessor(raw, [](void *, const char *) {}, nullptr);
  Database db(std::move(connection));
  {
    // Texts are compared as bytes and must arrive as they were sent.
    auto encoding = db.prepare("SELECT current_setting('server_encoding'), current_setting('synchronous_commit')");
    encoding.step();
    if (encoding.columnText(0) != "UTF8") {
      throw DatabaseError("the PostgreSQL database must use the UTF8 encoding, not " + encoding.columnText(0));
    }
    // An acknowledged write must be on disk: never leave a commit to be flushed later.
    if (encoding.columnText(1) == "off") db.execute("SET synchronous_commit TO on");
  }
  return db;
}

} // namespace coffermaster::server
