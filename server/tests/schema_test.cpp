#include <gtest/gtest.h>

#include "storage/database.h"
#include "storage/schema.h"
#include "temp_dir.h"

namespace coffermaster::server {
namespace {

TEST(Schema, MigratesAFreshDatabaseOnceAndInWalMode) {
  coffermaster::testing::TempDir dir;
  const auto file = dir.path() / "db.sqlite3";
  {
    auto db = Database::open(file);
    migrateSchema(db);
    EXPECT_EQ(db.userVersion(), static_cast<std::int64_t>(schemaMigrations().size()));
    EXPECT_EQ(db.journalMode(), "wal");
  }
  auto reopened = Database::open(file);
  EXPECT_NO_THROW(migrateSchema(reopened)); // nothing left to apply, nothing applied twice
  auto rows = reopened.prepare("SELECT count(*) FROM server_settings WHERE key = ?");
  rows.bind(1, "created_at");
  ASSERT_TRUE(rows.step());
  EXPECT_EQ(rows.columnInt(0), 1);
}

TEST(Schema, RefusesADatabaseFromANewerServer) {
  coffermaster::testing::TempDir dir;
  auto db = Database::open(dir.path() / "db.sqlite3");
  db.setUserVersion(static_cast<std::int64_t>(schemaMigrations().size()) + 1);
  EXPECT_THROW(migrateSchema(db), DatabaseError);
}

TEST(Transaction, RollsBackUnlessCommitted) {
  coffermaster::testing::TempDir dir;
  auto db = Database::open(dir.path() / "db.sqlite3");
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
  auto rows = db.prepare("SELECT group_concat(v) FROM t");
  ASSERT_TRUE(rows.step());
  EXPECT_EQ(rows.columnText(0), "2");
}

} // namespace
} // namespace coffermaster::server
