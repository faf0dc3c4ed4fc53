// The schema and the transaction rules, on whichever backend this run of the suites uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "storage/database.h"
#include "storage/schema.h"
#include "temp_dir.h"
#include "test_database.h"
#include "vault/revisions.h"

namespace coffermaster::server {
namespace {

using coffermaster::testing::onPostgres;
using coffermaster::testing::openTestDatabase;
using coffermaster::testing::TempDir;

std::int64_t knownVersion() { return static_cast<std::int64_t>(schemaMigrations().size()); }

std::int64_t countOf(Database &db, const std::string &sql) {
  auto rows = db.prepare(sql);
  rows.step();
  return rows.columnInt(0);
}

TEST(Schema, MigratesAFreshDatabaseOnce) {
  TempDir dir;
  {
    auto db = openTestDatabase(dir.path());
    migrateSchema(db);
    EXPECT_EQ(db.schemaVersion(), knownVersion());
    if (!onPostgres()) {
      auto mode = db.prepare("PRAGMA journal_mode");
      ASSERT_TRUE(mode.step());
      EXPECT_EQ(mode.columnText(0), "wal");
    }
  }
  auto reopened = openTestDatabase(dir.path());
  EXPECT_NO_THROW(migrateSchema(reopened)); // nothing left to apply, nothing applied twice
  EXPECT_EQ(countOf(reopened, "SELECT count(*) FROM server_settings WHERE key = 'created_at'"), 1);
}

TEST(Schema, ServersStartingTogetherApplyEachMigrationOnce) {
  TempDir dir;
  std::vector<std::thread> starts;
  std::vector<std::string> failures(3);
  for (auto &failure : failures) {
    starts.emplace_back([&dir, &failure] {
      try {
        auto db = openTestDatabase(dir.path());
        migrateSchema(db);
      } catch (const std::exception &e) {
        failure = e.what();
      }
    });
  }
  for (auto &start : starts) start.join();
  for (const auto &failure : failures) EXPECT_EQ(failure, "");
  auto db = openTestDatabase(dir.path());
  EXPECT_EQ(db.schemaVersion(), knownVersion());
  EXPECT_EQ(countOf(db, "SELECT count(*) FROM revision_state"), 1);
}

TEST(Schema, RefusesADatabaseFromANewerServer) {
  TempDir dir;
  auto db = openTestDatabase(dir.path());
  migrateSchema(db);
  {
    Transaction tx(db);
    db.setSchemaVersion(knownVersion() + 1);
    tx.commit();
  }
  EXPECT_THROW(migrateSchema(db), DatabaseError);
}

TEST(Transaction, RollsBackUnlessCommitted) {
  TempDir dir;
  auto db = openTestDatabase(dir.path());
  migrateSchema(db);
  db.execute("CREATE TABLE t (v INTEGER)");
  {
    Transaction tx(db);
    db.prepare("INSERT INTO t VALUES (?)").bind(1, std::int64_t{1}).run();
  }
  {
    Transaction tx(db);
    db.prepare("INSERT INTO t VALUES (?)").bind(1, std::int64_t{2}).run();
    tx.commit();
  }
  EXPECT_EQ(countOf(db, "SELECT count(*) FROM t"), 1);
  EXPECT_EQ(countOf(db, "SELECT max(v) FROM t"), 2);
}

TEST(Transaction, WritersOnSeveralConnectionsTakeEveryRevisionOnceAndInCommitOrder) {
  TempDir dir;
  {
    auto db = openTestDatabase(dir.path());
    migrateSchema(db);
    db.execute("CREATE TABLE commit_order (position INTEGER NOT NULL, revision INTEGER NOT NULL)");
  }
  constexpr int kWriters = 3;
  constexpr int kChanges = 20;
  std::vector<std::thread> writers;
  std::vector<std::string> failures(kWriters);
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&dir, &failures, w] {
      try {
        auto db = openTestDatabase(dir.path());
        for (int i = 0; i < kChanges; ++i) {
          Transaction tx(db);
          const std::int64_t revision = nextRevision(db);
          // Where this commit stands among all commits: counted under the writers' hold.
          db.prepare("INSERT INTO commit_order(position, revision) SELECT count(*) + 1, ? FROM commit_order")
              .bind(1, revision)
              .run();
          if (i % 5 == 4) continue; // rolled back: the revision is given back
          tx.commit();
        }
      } catch (const std::exception &e) {
        failures[static_cast<std::size_t>(w)] = e.what();
      }
    });
  }
  for (auto &writer : writers) writer.join();
  for (const auto &failure : failures) EXPECT_EQ(failure, "");

  auto db = openTestDatabase(dir.path());
  auto rows = db.prepare("SELECT position, revision FROM commit_order ORDER BY position");
  std::int64_t expected = 1;
  while (rows.step()) {
    EXPECT_EQ(rows.columnInt(0), expected);
    EXPECT_EQ(rows.columnInt(1), expected) << "revisions are gap-free and commit in their order";
    ++expected;
  }
  EXPECT_EQ(expected - 1, kWriters * kChanges * 4 / 5);
  EXPECT_EQ(revisionState(db).current, expected - 1);
}

TEST(Transaction, ASnapshotKeepsOneCommittedStateWhileOthersWrite) {
  TempDir dir;
  auto reader = openTestDatabase(dir.path());
  migrateSchema(reader);
  auto writer = openTestDatabase(dir.path());
  Transaction snapshot(reader, TransactionKind::Snapshot);
  const std::int64_t before = revisionState(reader).current;
  {
    Transaction tx(writer);
    nextRevision(writer);
    tx.commit();
  }
  EXPECT_EQ(revisionState(reader).current, before);
  EXPECT_EQ(revisionState(writer).current, before + 1);
}

} // namespace
} // namespace coffermaster::server
