// The mechanical rewrite of the server's SQL for PostgreSQL.
#include <gtest/gtest.h>

#include "storage/postgres_sql.h"
#include "storage/postgres_url.h"

namespace coffermaster::server {
namespace {

struct QueryCase {
  const char *sqlite;
  const char *postgres;
  int parameters;
};

void PrintTo(const QueryCase &c, std::ostream *out) { *out << '"' << c.sqlite << '"'; }

class PostgresQueryTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(PostgresQueryTest, NumbersParametersOutsideQuotes) {
  const auto query = postgresQuery(GetParam().sqlite);
  EXPECT_EQ(query.sql, GetParam().postgres);
  EXPECT_EQ(query.parameterCount, GetParam().parameters);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresQueryTest,
    ::testing::Values(QueryCase{"SELECT 1", "SELECT 1", 0},
                      QueryCase{"UPDATE t SET a = ?, b = ? WHERE id = ?", "UPDATE t SET a = $1, b = $2 WHERE id = $3", 3},
                      QueryCase{"WHERE a = ?1 OR b = ?1", "WHERE a = $1 OR b = $1", 1},
                      QueryCase{"SET x = ?1 WHERE y <= ?1 - ?3 AND z = ?", "SET x = $1 WHERE y <= $1 - $3 AND z = $4", 4},
                      QueryCase{"WHERE a = '?' AND b = ?", "WHERE a = '?' AND b = $1", 1},
                      QueryCase{"WHERE a = 'it''s ?' AND \"we?ird\" = ?", "WHERE a = 'it''s ?' AND \"we?ird\" = $1", 1},
                      QueryCase{"SELECT ? -- a comment's ?\n, ?", "SELECT $1 -- a comment's ?\n, $2", 2}));

TEST(PostgresSchema, RewritesTypesAndTableOptionsButNotQuotedTexts) {
  const std::string rewritten = postgresSchema(
      "CREATE TABLE t (\n"
      "  id INTEGER PRIMARY KEY CHECK (id = 1), -- INTEGER stays in a comment's TEXT\n"
      "  hash BLOB NOT NULL,\n"
      "  label TEXT NOT NULL CHECK (label IN ('TEXT', 'BLOB')),\n"
      "  texts INTEGER\n"
      ") STRICT, WITHOUT ROWID;\n"
      "CREATE TABLE u (v INTEGER) STRICT;\n"
      "INSERT INTO u VALUES (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'));");
  EXPECT_EQ(rewritten,
            "CREATE TABLE t (\n"
            "  id BIGINT PRIMARY KEY CHECK (id = 1), -- INTEGER stays in a comment's TEXT\n"
            "  hash BYTEA NOT NULL,\n"
            "  label TEXT COLLATE \"C\" NOT NULL CHECK (label IN ('TEXT', 'BLOB')),\n"
            "  texts BIGINT\n"
            ");\n"
            "CREATE TABLE u (v BIGINT);\n"
            "INSERT INTO u VALUES (to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'));");
}

TEST(PostgresUrl, AcceptsAddressesAndKeepsPasswordsOffTheCommandLine) {
  EXPECT_EQ(postgresUrlProblem("postgresql://vault@db.example:5432/vault", true), std::nullopt);
  EXPECT_EQ(postgresUrlProblem("postgres:///vault?host=/run/postgresql", true), std::nullopt);
  EXPECT_EQ(postgresUrlProblem("postgresql://vault:secret@db.example/vault", false), std::nullopt);
  for (const auto *bad : {"mysql://db.example/vault", "host=db.example dbname=vault", "postgresql://db.example/v?bogus=1"}) {
    const auto problem = postgresUrlProblem(bad, false);
    ASSERT_TRUE(problem) << bad;
  }
  const auto onCommandLine = postgresUrlProblem("postgresql://vault:secret@db.example/vault", true);
  ASSERT_TRUE(onCommandLine);
  EXPECT_EQ(onCommandLine->find("secret"), std::string::npos);
  EXPECT_TRUE(postgresUrlProblem("postgresql://db.example/vault?password=secret", true));
}

} // namespace
} // namespace coffermaster::server
