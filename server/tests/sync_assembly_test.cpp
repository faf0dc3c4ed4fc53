// Sync assembly and retention against a database of their own: what a pending member sees, what
// owners are asked to grant, what is forgotten, and that clients whose cursor predates a
// forgotten tombstone are sent back to the start instead of missing a deletion.
#include <gtest/gtest.h>

#include "app/server_config.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "sync/sync_assembly.h"
#include "temp_dir.h"
#include "test_database.h"
#include "vault/collection_store.h"
#include "vault/item_store.h"
#include "vault/retention.h"
#include "vault/revisions.h"

namespace coffermaster::server {
namespace {

using nlohmann::json;

// Fixed ids in UUID form; kCollection becomes kUser's personal collection in SetUp.
constexpr char kUser[] = "00000000-0000-4000-8000-000000000001";
constexpr char kOther[] = "00000000-0000-4000-8000-000000000002";
constexpr char kCollection[] = "00000000-0000-4000-8000-0000000000c1";
// Reused for every stored payload and metadata; these tests never open it.
const json kEnvelope{{"v", 1}, {"n", std::string(32, 'A')}, {"c", std::string(22, 'A')}};

// Storage-level fixture: each test gets its own database through openTestDatabase on a temporary
// folder, with the schema migrated, and kUser and a personal collection written under one
// revision.
class StoredVault : public ::testing::Test {
protected:
  void SetUp() override {
    migrateSchema(m_db);
    // Every write here happens in a transaction under a revision from nextRevision.
    Transaction tx(m_db);
    const auto revision = nextRevision(m_db);
    insertUser(kUser, revision);
    insertCollection(m_db, {kCollection, kUser, true, kEnvelope, {{"v", 1}, {"c", "x"}}}, revision, 0);
    tx.commit();
  }

  void insertUser(const std::string &id, std::int64_t revision) {
    // ?5 is bound once and used twice, so both verifiers get the same one-byte blob; the public
    // key is "pk-" plus the id, which the pending-grant check expects back.
    m_db.prepare("INSERT INTO users(id, email, name, role, language, theme, salt, kdf_opslimit, kdf_memlimit, "
                 "auth_verifier, recovery_verifier, public_key, encrypted_private_key, recovery_encrypted_private_key, "
                 "encrypted_recovery_key, revision, created_at, updated_at) "
                 "VALUES (?1, ?2, 'U', 'user', 'de', 'petrol', 's', 1, 8388608, ?5, ?5, ?3, '{}', '{}', '{}', ?4, 0, 0)")
        .bind(1, id)
        .bind(2, id + "@x.y")
        .bind(3, "pk-" + id)
        .bind(4, revision)
        .bindBlob(5, std::string(1, '\0'))
        .run();
  }

  /// Runs `change` in a transaction under a new revision; the revision.
  template <class Change> std::int64_t change(Change &&work) {
    // Returns the revision so a test can use it as a cursor: a sync since revision - 1 covers this
    // change and later ones.
    Transaction tx(m_db);
    const auto revision = nextRevision(m_db);
    work(revision);
    tx.commit();
    return revision;
  }

  json sync(const std::string &userId, std::int64_t since) {
    const auto answer = assembleSync(m_db, userId, since);
    EXPECT_FALSE(answer.error);
    // Null JSON on error, so the failed expectation is the only report.
    return answer.error ? json() : json::parse(answer.body);
  }

  std::int64_t write(const std::string &id, std::int64_t at, bool remove) {
    Transaction tx(m_db);
    const auto revision = nextRevision(m_db);
    // The item is inserted only on its first write; a later call with remove set tombstones the
    // existing row under a new revision, which lets a test create an item and delete it later.
    if (!itemIdTaken(m_db, id)) insertItem(m_db, kCollection, {id, 1, kEnvelope, kUser, revision, at});
    if (remove) tombstoneItem(m_db, id, kUser, revision, at);
    tx.commit();
    return revision;
  }

  coffermaster::testing::TempDir m_dir;
  // Declared after m_dir, so the folder exists when the database is opened in it.
  Database m_db = coffermaster::testing::openTestDatabase(m_dir.path());
  ServerConfig m_config; // restore window 30 days, retention 90 days
};

TEST_F(StoredVault, RevisionsGrowOnePerCommittedChangeAndTheHorizonOnlyRises) {
  const RevisionState start = revisionState(m_db);
  {
    // Left without commit: the test expects its revision to be given back, so the counter stays
    // unchanged and the next commits get current + 1 and current + 2.
    Transaction rolledBack(m_db);
    EXPECT_EQ(nextRevision(m_db), start.current + 1);
  }
  EXPECT_EQ(revisionState(m_db).current, start.current);
  EXPECT_EQ(change([](std::int64_t) {}), start.current + 1);
  EXPECT_EQ(change([](std::int64_t) {}), start.current + 2);

  change([&](std::int64_t) { raiseHorizon(m_db, 2); });
  // A lower raise after a higher one is expected to leave the horizon at 2.
  change([&](std::int64_t) { raiseHorizon(m_db, 1); });
  EXPECT_EQ(revisionState(m_db).horizon, 2);
}

TEST_F(StoredVault, APendingMemberSeesTheCollectionWithoutKeyAndGetsItCompleteOnceActive) {
  constexpr char kShared[] = "00000000-0000-4000-8000-0000000000c2";
  // A shared (not personal) collection owned by kUser, with one item written before kOther is
  // invited.
  change([&](std::int64_t revision) {
    insertUser(kOther, revision);
    insertCollection(m_db, {kShared, kUser, false, kEnvelope, {{"v", 1}, {"c", "owner-key"}}}, revision, 0);
    insertItem(m_db, kShared, {"00000000-0000-4000-8000-0000000000d1", 1, kEnvelope, kUser, revision, 0});
  });
  const std::int64_t invited = change([&](std::int64_t revision) {
    m_db.prepare("INSERT INTO memberships(collection_id, user_id, role, status, created_at) "
                 "VALUES (?, ?, 'editor', 'pending', 0)").bind(1, kShared).bind(2, kOther).run();
    m_db.prepare("UPDATE collections SET revision = ? WHERE id = ?").bind(1, revision).bind(2, kShared).run();
  });

  const json pending = sync(kOther, 0);
  ASSERT_EQ(pending["collections"].size(), 1u);
  const json &shared = pending["collections"][0];
  EXPECT_EQ(shared["id"], kShared);
  EXPECT_EQ(shared["my_status"], "pending");
  EXPECT_TRUE(shared["my_wrapped_key"].is_null());
  EXPECT_TRUE(pending["items"].empty());
  // Asked from just before the invitation, the owner gets a grant request with the invitee's
  // public key as insertUser stored it; the invitee gets none.
  EXPECT_EQ(sync(kUser, invited - 1)["pending_grants"],
            (json::array({{{"collection_id", kShared}, {"user_id", kOther}, {"key_version", 1}, {"public_key", std::string("pk-") + kOther}}})));
  EXPECT_TRUE(sync(kOther, 0)["pending_grants"].empty());

  change([&](std::int64_t revision) {
    // Activation sets active_since, stores the invitee's wrapped key (collection, user, key
    // version 1, envelope) and moves the collection to this revision.
    m_db.prepare("UPDATE memberships SET status = 'active', active_since = ? WHERE collection_id = ? AND user_id = ?")
        .bind(1, revision).bind(2, kShared).bind(3, kOther).run();
    m_db.prepare("INSERT INTO wrapped_keys VALUES (?, ?, 1, ?)").bind(1, kShared).bind(2, kOther).bind(3, R"({"v":1,"c":"k"})").run();
    m_db.prepare("UPDATE collections SET revision = ? WHERE id = ?").bind(1, revision).bind(2, kShared).run();
  });
  // From the invitation's revision, the now active member gets the collection complete, including
  // the item written before the invitation.
  const json granted = sync(kOther, invited);
  ASSERT_EQ(granted["collections"].size(), 1u);
  EXPECT_EQ(granted["collections"][0]["my_wrapped_key"], (json{{"v", 1}, {"c", "k"}}));
  EXPECT_EQ(granted["full_collection_ids"], json::array({kShared}));
  ASSERT_EQ(granted["items"].size(), 1u) << "the item written before the grant comes with the complete list";
}

TEST_F(StoredVault, RetentionDropsPayloadsAfterTheRestoreWindowAndTombstonesAfterRetention) {
  // In days before now = 200: item a is written and deleted at 100, b at 40 and c at 1. With a
  // 30-day restore window and 90-day retention, only a's tombstone is old enough to forget, and
  // both a and b lose their payloads.
  const std::int64_t now = 200 * kDayMillis;
  // a's creation revision, older than the tombstone that retention forgets.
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

  // A client at that cursor would never hear of a's deletion, so it is sent back to the start.
  const auto stale = assembleSync(m_db, kUser, cursorBefore);
  ASSERT_TRUE(stale.error);
  EXPECT_EQ(stale.error->code, "sync_cursor_invalid");
  // A cursor just before c's write still gets c's tombstone.
  const auto fresh = assembleSync(m_db, kUser, recent - 1);
  ASSERT_FALSE(fresh.error);
  const json body = json::parse(fresh.body);
  ASSERT_EQ(body["items"].size(), 1u);
  EXPECT_EQ(body["items"][0]["deleted"], true);
  // Cursor 0 is a complete list, which needs no tombstones, so it stays valid.
  EXPECT_FALSE(assembleSync(m_db, kUser, 0).error);
}

} // namespace
} // namespace coffermaster::server
