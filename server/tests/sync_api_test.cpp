// GET /sync as the client reads it: everything at cursor 0, then only what changed, with
// collections that became visible sent complete and collections that were lost named.
#include <gtest/gtest.h>

#include <set>

#include "api_client.h"
#include "seed.h"
#include "suite_server.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

// Each test starts a fresh server on which Alice was set up through POST /setup; her token is kept
// for the calls that follow.
class SyncApi : public ::testing::Test {
protected:
  void SetUp() override {
    const auto created = m_api->post("/setup", m_alice.setupBundle());
    ASSERT_EQ(created.status, 201) << created;
    m_aliceToken = created.body["token"];
  }

  std::filesystem::path data() const { return m_server.data(); }

  // EXPECT rather than ASSERT, so a wrong status is reported and the body is still returned for
  // the checks that follow.
  json sync(std::int64_t since, const std::string &token) {
    const auto answer = m_api->get("/sync?since=" + std::to_string(since), token);
    EXPECT_EQ(answer.status, 200) << answer;
    return answer.body;
  }

  // The payload is sealed under the collection key with a label naming this item and collection,
  // so it opens only for that pair; the answer is the created item with its revision.
  json createItem(const std::string &collectionId, const Bytes &key, const std::string &title) {
    const std::string id = newUuid();
    const auto answer = m_api->post("/collections/" + collectionId + "/items",
                                    {{"id", id}, {"key_version", 1},
                                     {"encrypted_payload", seal(key, title, itemLabel(id, collectionId))}},
                                    m_aliceToken);
    EXPECT_EQ(answer.status, 201) << answer;
    return answer.body;
  }

  // Takes lists of ids or of objects with an "id", since sync answers carry both; a set makes
  // comparisons ignore order.
  static std::set<std::string> ids(const json &list) {
    std::set<std::string> result;
    for (const auto &entry : list) result.insert(entry.is_string() ? entry.get<std::string>() : entry["id"].get<std::string>());
    return result;
  }

  SuiteServer m_server;
  // Valid because m_server is declared, and so constructed, before this member.
  ApiClient *m_api = &m_server.api;
  TestIdentity m_alice = TestIdentity::create("Alice", "alice@example.test", "alice password");
  std::string m_aliceToken;
};

TEST_F(SyncApi, CursorZeroAnswersEverythingThatOpensWithTheUsersKeys) {
  const std::string personal = m_alice.personalCollectionId;
  const json first = createItem(personal, m_alice.personalCollectionKey, "first");
  const json second = createItem(personal, m_alice.personalCollectionKey, "second");
  // Deleted before the first sync, so cursor 0 must leave it out rather than send a tombstone.
  ASSERT_EQ(m_api->del("/items/" + second["id"].get<std::string>() + "?expected_revision=" + second["revision"].dump(),
                       m_aliceToken).status, 200);

  const json all = sync(0, m_aliceToken);
  // The same sync repeated with no write in between gives the same revision.
  EXPECT_EQ(all["revision"], m_api->get("/sync?since=0", m_aliceToken).body["revision"]);
  ASSERT_EQ(all["collections"].size(), 1u);
  const json &collection = all["collections"][0];
  // The key is reachable only through Alice's wrapped key, so opening the metadata shows that the
  // answer works with her key pair.
  const Bytes key = unwrapKey(collection["my_wrapped_key"], m_alice.publicKey, m_alice.privateKey);
  EXPECT_EQ(open(key, collection["encrypted_metadata"], collectionLabel(personal)),
            R"({"v":1,"name":"Privat","color":"#0E6E6A"})");
  ASSERT_EQ(all["items"].size(), 1u) << "a complete list carries no tombstones";
  EXPECT_EQ(open(key, all["items"][0]["encrypted_payload"], itemLabel(first["id"], personal)), "first");
  EXPECT_EQ(ids(all["full_collection_ids"]), std::set<std::string>{personal});
  EXPECT_TRUE(all["removed_collection_ids"].empty());
  // No favorites stored yet: null, not an empty object.
  EXPECT_TRUE(all["favorites"].is_null());
  EXPECT_TRUE(all["pending_grants"].empty());
}

TEST_F(SyncApi, LaterCursorsAnswerOnlyChangesWithTombstones) {
  const std::string personal = m_alice.personalCollectionId;
  const Bytes &key = m_alice.personalCollectionKey;
  const json kept = createItem(personal, key, "kept");
  const json changed = createItem(personal, key, "changed");
  const json removed = createItem(personal, key, "removed");
  // The cursor is taken once all three items exist; "kept" is not touched afterwards and must be
  // missing from the delta.
  const std::int64_t cursor = sync(0, m_aliceToken)["revision"];

  const auto update = m_api->put("/items/" + changed["id"].get<std::string>(),
                                 {{"expected_revision", changed["revision"]}, {"key_version", 1},
                                  {"encrypted_payload", seal(key, "changed again", itemLabel(changed["id"], personal))}},
                                 m_aliceToken);
  ASSERT_EQ(update.status, 200) << update;
  ASSERT_EQ(m_api->del("/items/" + removed["id"].get<std::string>() + "?expected_revision=" + removed["revision"].dump(),
                       m_aliceToken).status, 200);
  const json added = createItem(personal, key, "added");

  const json delta = sync(cursor, m_aliceToken);
  EXPECT_TRUE(delta["collections"].empty());
  EXPECT_TRUE(delta["full_collection_ids"].empty());
  EXPECT_EQ(ids(delta["items"]), (std::set<std::string>{changed["id"], removed["id"], added["id"]}));
  for (const auto &item : delta["items"]) {
    // deleted is true only for the removed item, a tombstone a client at this cursor needs in
    // order to learn of the deletion.
    EXPECT_EQ(item["deleted"], item["id"] == removed["id"]) << item;
  }
  // Syncing from the newest revision gives no items.
  EXPECT_TRUE(sync(delta["revision"], m_aliceToken)["items"].empty());

  // One past the server's revision is a well-formed but impossible cursor, while a negative or
  // non-numeric cursor is a validation error.
  const std::int64_t beyond = delta["revision"].get<std::int64_t>() + 1;
  const auto invalid = m_api->get("/sync?since=" + std::to_string(beyond), m_aliceToken);
  EXPECT_EQ(invalid.code(), "sync_cursor_invalid") << invalid;
  EXPECT_EQ(m_api->get("/sync?since=-1", m_aliceToken).code(), "validation_failed");
  EXPECT_EQ(m_api->get("/sync?since=abc", m_aliceToken).code(), "validation_failed");
}

TEST_F(SyncApi, ANewMemberGetsTheCollectionCompleteAndLearnsWhenItIsGone) {
  const TestIdentity bob = TestIdentity::create("Bob", "bob@example.test", "bob password");
  // Bob is added with seedAccount on the server's data folder rather than through /setup; his
  // cursor is older than the team collection.
  const std::string bobId = seedAccount(data(), bob);
  const std::string bobToken = m_api->post("/auth/login", {{"email", bob.email}, {"auth_hash", bob.authHash()}}).body["token"];
  const std::int64_t bobCursor = sync(0, bobToken)["revision"];

  const Bytes teamKey = randomBytes(32);
  const std::string team = newUuid();
  // Created with Alice's wrapped key only; Bob is not a member yet.
  ASSERT_EQ(m_api->post("/collections", {{"id", team},
                                         {"encrypted_metadata", seal(teamKey, "{}", collectionLabel(team))},
                                         {"wrapped_key", wrapKey(teamKey, m_alice.publicKey)}}, m_aliceToken).status, 201);
  const json one = createItem(team, teamKey, "one");
  const json gone = createItem(team, teamKey, "gone");
  ASSERT_EQ(m_api->del("/items/" + gone["id"].get<std::string>() + "?expected_revision=" + gone["revision"].dump(),
                       m_aliceToken).status, 200);
  // Membership is seeded after "gone" was deleted, so Bob's first view must be complete: "one"
  // only, with no tombstone for "gone".
  seedMembership(data(), team, bobId, "editor", wrapKey(teamKey, bob.publicKey));

  const json joined = sync(bobCursor, bobToken);
  ASSERT_EQ(ids(joined["collections"]), std::set<std::string>{team});
  EXPECT_EQ(joined["collections"][0]["my_role"], "editor");
  // Alice and Bob.
  EXPECT_EQ(joined["collections"][0]["members"].size(), 2u);
  EXPECT_EQ(ids(joined["full_collection_ids"]), std::set<std::string>{team});
  ASSERT_EQ(ids(joined["items"]), std::set<std::string>{one["id"]});
  const Bytes bobsKey = unwrapKey(joined["collections"][0]["my_wrapped_key"], bob.publicKey, bob.privateKey);
  EXPECT_EQ(open(bobsKey, joined["items"][0]["encrypted_payload"], itemLabel(one["id"], team)), "one");

  // A change of a fellow member's name reaches the collection's other members.
  ASSERT_EQ(m_api->patch("/account", {{"name", "Alice Renamed"}}, m_aliceToken).status, 200);
  const json renamed = sync(joined["revision"], bobToken);
  // The collection comes back in Bob's delta although none of its items changed.
  ASSERT_EQ(ids(renamed["collections"]), std::set<std::string>{team});

  ASSERT_EQ(m_api->del("/collections/" + team, m_aliceToken).status, 204);
  // After the collection is deleted, Bob's delta names it as removed and carries no item
  // tombstones for it.
  const json lost = sync(renamed["revision"], bobToken);
  EXPECT_EQ(ids(lost["removed_collection_ids"]), std::set<std::string>{team});
  EXPECT_TRUE(lost["items"].empty());
  // From scratch, Bob sees only his own personal collection.
  EXPECT_EQ(ids(sync(0, bobToken)["collections"]), std::set<std::string>{bob.personalCollectionId});
}

} // namespace
} // namespace coffermaster::server
