// Retention against a database of its own: what is forgotten, and that clients whose cursor
// predates a forgotten tombstone are sent back to the start instead of missing a deletion.
#include <gtest/gtest.h>

#include "app/server_config.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "sync/sync_assembly.h"
#include "temp_dir.h"
#include "vault/collection_store.h"
#include "vault/item_store.h"
#include "vault/retention.h"
#include "vault/revisions.h"

namespace coffermaster::server {
namespace {

using nlohmann::json;

constexpr char kUser[] = "00000000-0000-4000-8000-000000000001";
constexpr char kCollection[] = "00000000-0000-4000-8000-0000000000c1";
const json kEnvelope{{"v", 1}, {"n", std::string(32, 'A')}, {"c", std::string(22, 'A')}};

class Retention : public ::testing::Test {
protected:
  void SetUp() override {
    migrateSchema(m_db);
    Transaction tx(m_db);
    const auto revision = nextRevision(m_db);
    m_db.prepare("INSERT INTO users(id, email, name, role, language, theme, salt, kdf_opslimit, kdf_memlimit, "
                 "auth_verifier, recovery_verifier, public_key, encrypted_private_key, recovery_encrypted_private_key, "
                 "encrypted_recovery_key, revision, created_at, updated_at) "
                 "VALUES (?, 'u@x.y', 'U', 'admin', 'de', 'petrol', 's', 1, 8388608, x'00', x'00', 'pk', '{}', '{}', '{}', ?, 0, 0)")
        .bind(1, kUser)
        .bind(2, revision)
        .run();
    insertCollection(m_db, {kCollection, kUser, true, kEnvelope, {{"v", 1}, {"c", "x"}}}, revision, 0);
    tx.commit();
  }

  std::int64_t write(const std::string &id, std::int64_t at, bool remove) {
    Transaction tx(m_db);
    const auto revision = nextRevision(m_db);
    if (!itemIdTaken(m_db, id)) insertItem(m_db, kCollection, {id, 1, kEnvelope, kUser, revision, at});
    if (remove) tombstoneItem(m_db, id, kUser, revision, at);
    tx.commit();
    return revision;
  }

  coffermaster::testing::TempDir m_dir;
  Database m_db = Database::open(m_dir.path() / "db.sqlite3");
  ServerConfig m_config; // restore window 30 days, retention 90 days
};

TEST_F(Retention, DropsPayloadsAfterTheRestoreWindowAndTombstonesAfterRetention) {
  const std::int64_t now = 200 * kDayMillis;
  const std::int64_t cursorBefore = write("00000000-0000-4000-8000-00000000000a", now - 100 * kDayMillis, false);
  write("00000000-0000-4000-8000-00000000000a", now - 100 * kDayMillis, true);
  write("00000000-0000-4000-8000-00000000000b", now - 40 * kDayMillis, true);
  const std::int64_t recent = write("00000000-0000-4000-8000-00000000000c", now - 1 * kDayMillis, true);

  const auto result = applyRetention(m_db, m_config, now);
  EXPECT_EQ(result.tombstonesForgotten, 1);
  EXPECT_EQ(result.payloadsDropped, 2); // a and b are past the restore window
  EXPECT_FALSE(findItem(m_db, "00000000-0000-4000-8000-00000000000a"));
  EXPECT_FALSE(findItem(m_db, "00000000-0000-4000-8000-00000000000b")->payloadKept);
  EXPECT_TRUE(findItem(m_db, "00000000-0000-4000-8000-00000000000c")->payloadKept);

  const auto stale = assembleSync(m_db, kUser, cursorBefore);
  ASSERT_TRUE(stale.error);
  EXPECT_EQ(stale.error->code, "sync_cursor_invalid");
  const auto fresh = assembleSync(m_db, kUser, recent - 1);
  ASSERT_FALSE(fresh.error);
  const json body = json::parse(fresh.body);
  ASSERT_EQ(body["items"].size(), 1u);
  EXPECT_EQ(body["items"][0]["deleted"], true);
  EXPECT_FALSE(assembleSync(m_db, kUser, 0).error);
}

} // namespace
} // namespace coffermaster::server
