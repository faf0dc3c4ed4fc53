// Items, collections, favorites and people against the real server, with real envelopes: what
// one member writes, another opens with the key the server handed on.
#include <gtest/gtest.h>

#include "api_client.h"
#include "seed.h"
#include "suite_server.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

// Exercises the item, collection, favorites and user-lookup endpoints of one suite-wide server,
// with envelopes sealed and opened on the client side. SetUpTestSuite runs once. It creates the
// first account through /setup, seeds a second account straight into the data store and logs it
// in. It also creates a shared collection whose key is wrapped for that second account as a
// reader. The static helpers build request bodies with seal and itemLabel or collectionLabel, so
// each ciphertext is bound to the id and collection it is stored under. Each test creates its own
// items with fresh ids from newUuid.
class VaultApi : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_server = std::make_unique<SuiteServer>();
    // s_api points into s_server, so it is usable only until TearDownTestSuite resets the server.
    s_api = &s_server->api;
    const auto data = s_server->data();
    s_alice = std::make_unique<TestIdentity>(TestIdentity::create("Alice", "alice@example.test", "alice password"));
    s_bob = std::make_unique<TestIdentity>(TestIdentity::create("Bob", "bob@example.test", "bob password"));
    const auto created = s_api->post("/setup", s_alice->setupBundle());
    // An ASSERT here returns from SetUpTestSuite early, and the statics set after it stay empty.
    ASSERT_EQ(created.status, 201) << created;
    s_aliceToken = created.body["token"];
    // The second account is written directly to the data store, not through the API, and then
    // signs in like any user.
    s_bobId = seedAccount(data, *s_bob);
    s_bobToken = s_api->post("/auth/login", {{"email", s_bob->email}, {"auth_hash", s_bob->authHash()}}).body["token"];
    ASSERT_FALSE(s_bobToken.empty());

    s_sharedKey = randomBytes(32);
    s_sharedId = createCollection(s_sharedKey, "Team");
    // The reader role is what later tests rely on for a 403 on writes and a 200 on reads.
    seedMembership(data, s_sharedId, s_bobId, "reader", wrapKey(s_sharedKey, s_bob->publicKey));
  }
  static void TearDownTestSuite() { s_server.reset(); }

  // The caller supplies the collection key, and the server receives it only wrapped for s_alice's
  // public key. EXPECT rather than ASSERT lets the function still return the id when creation
  // fails.
  static std::string createCollection(const Bytes &key, const std::string &name) {
    const std::string id = newUuid();
    const auto answer = s_api->post("/collections",
                                    {{"id", id},
                                     {"encrypted_metadata", seal(key, R"({"v":1,"name":")" + name + R"(","color":"#3B82C4"})",
                                                                 collectionLabel(id))},
                                     {"wrapped_key", wrapKey(key, s_alice->publicKey)}},
                                    s_aliceToken);
    EXPECT_EQ(answer.status, 201) << answer;
    return id;
  }

  // keyVersion defaults to 1, which newly created collections accept. Tests pass another value to
  // provoke key_version_mismatch.
  static json itemBody(const std::string &id, const std::string &collectionId, const Bytes &key,
                       const std::string &title, std::int64_t keyVersion = 1) {
    return {{"id", id},
            {"key_version", keyVersion},
            {"encrypted_payload", seal(key, R"({"v":1,"type":"login","title":")" + title + "\"}", itemLabel(id, collectionId))}};
  }

  static json createItem(const std::string &collectionId, const Bytes &key, const std::string &title) {
    const std::string id = newUuid();
    const auto answer = s_api->post("/collections/" + collectionId + "/items", itemBody(id, collectionId, key, title),
                                    s_aliceToken);
    EXPECT_EQ(answer.status, 201) << answer;
    return answer.body;
  }

  // Turns an item into a PUT body: the payload is resealed for the same id and collection, and the
  // id is removed because it travels in the path. expected_revision carries the revision the
  // caller last saw.
  static json update(const json &item, const Bytes &key, const std::string &title, std::int64_t expected) {
    json body = itemBody(item["id"], item["collection_id"], key, title);
    body.erase("id");
    body["expected_revision"] = expected;
    return body;
  }

  static inline std::unique_ptr<SuiteServer> s_server;
  static inline ApiClient *s_api = nullptr;
  static inline std::unique_ptr<TestIdentity> s_alice, s_bob;
  static inline std::string s_aliceToken, s_bobToken, s_bobId, s_sharedId;
  static inline Bytes s_sharedKey;
};

TEST_F(VaultApi, ItemLivesThroughUpdateDeleteAndRestoreWithRevisionChecks) {
  const std::string personal = s_alice->personalCollectionId;
  const Bytes &key = s_alice->personalCollectionKey;
  const json item = createItem(personal, key, "Bank");
  const std::string path = "/items/" + item["id"].get<std::string>();
  // A GET returns exactly the body the create answered with.
  EXPECT_EQ(s_api->get(path, s_aliceToken).body, item);

  // Posting an existing id again is refused even with a different payload.
  const auto taken = s_api->post("/collections/" + personal + "/items", itemBody(item["id"], personal, key, "Again"), s_aliceToken);
  EXPECT_EQ(taken.code(), "item_exists") << taken;
  // Key version 2 is refused while the personal collection is still at version 1.
  const auto oldKey = s_api->post("/collections/" + personal + "/items", itemBody(newUuid(), personal, key, "x", 2), s_aliceToken);
  EXPECT_EQ(oldKey.code(), "key_version_mismatch") << oldKey;

  const std::int64_t revision = item["revision"];
  // revision - 1 is behind the stored revision. The conflict carries the current item, which still
  // equals the created one.
  const auto stale = s_api->put(path, update(item, key, "Stale", revision - 1), s_aliceToken);
  ASSERT_EQ(stale.code(), "revision_conflict") << stale;
  EXPECT_EQ(stale.body["error"]["details"]["current"], item);

  const auto updated = s_api->put(path, update(item, key, "Bank 2", revision), s_aliceToken);
  ASSERT_EQ(updated.status, 200) << updated;
  EXPECT_GT(updated.body["revision"], revision);
  // Opening the answer with the same key and label shows the server stored the new envelope as
  // sent.
  EXPECT_EQ(open(key, updated.body["encrypted_payload"], itemLabel(item["id"], personal)),
            R"({"v":1,"type":"login","title":"Bank 2"})");

  // After the update the original revision is stale, so a delete naming it is refused as well.
  EXPECT_EQ(s_api->del(path + "?expected_revision=" + std::to_string(revision), s_aliceToken).code(), "revision_conflict");
  // dump() renders the JSON number as plain digits for the query string.
  const auto tombstone = s_api->del(path + "?expected_revision=" + updated.body["revision"].dump(), s_aliceToken);
  ASSERT_EQ(tombstone.status, 200) << tombstone;
  EXPECT_EQ(tombstone.body["deleted"], true);
  EXPECT_TRUE(tombstone.body["encrypted_payload"].is_null());
  // Even when it names the tombstone's own revision, an update conflicts, and the conflict reports
  // the item as deleted.
  const auto onTombstone = s_api->put(path, update(item, key, "Late", tombstone.body["revision"]), s_aliceToken);
  EXPECT_EQ(onTombstone.body["error"]["details"]["current"]["deleted"], true) << onTombstone;

  const std::string restorePath = "/collections/" + personal + path + "/restore";
  // Restore takes no body and no expected revision; the answer carries the payload as it was
  // before the delete.
  const auto restored = s_api->post(restorePath, nullptr, s_aliceToken);
  ASSERT_EQ(restored.status, 200) << restored;
  EXPECT_EQ(restored.body["deleted"], false);
  EXPECT_EQ(open(key, restored.body["encrypted_payload"], itemLabel(item["id"], personal)),
            R"({"v":1,"type":"login","title":"Bank 2"})");
  // A second restore, now on a live item, is refused.
  EXPECT_EQ(s_api->post(restorePath, nullptr, s_aliceToken).code(), "item_not_deleted");
}

TEST_F(VaultApi, MoveLeavesATombstoneAndCreatesTheItemInTheTargetAtOnce) {
  const json item = createItem(s_alice->personalCollectionId, s_alice->personalCollectionKey, "Moving");
  const std::string newId = newUuid();
  json body{{"expected_revision", item["revision"]},
            {"target_collection_id", s_sharedId},
            {"new_item", itemBody(newId, s_sharedId, s_sharedKey, "Moving")}};
  // Version 7 does not match the target collection, so the move must fail. The GET below then
  // shows the source still live.
  body["new_item"]["key_version"] = 7;
  const auto mismatch = s_api->post("/items/" + item["id"].get<std::string>() + "/move", body, s_aliceToken);
  EXPECT_EQ(mismatch.code(), "key_version_mismatch") << mismatch;
  EXPECT_EQ(s_api->get("/items/" + item["id"].get<std::string>(), s_aliceToken).body["deleted"], false);

  body["new_item"]["key_version"] = 1;
  const auto moved = s_api->post("/items/" + item["id"].get<std::string>() + "/move", body, s_aliceToken);
  ASSERT_EQ(moved.status, 200) << moved;
  EXPECT_EQ(moved.body["tombstone"]["deleted"], true);
  EXPECT_EQ(moved.body["item"]["collection_id"], s_sharedId);
  // The tombstone and the new item share one revision, so the move counts as a single change in
  // revision order.
  EXPECT_EQ(moved.body["tombstone"]["revision"], moved.body["item"]["revision"]);
  // Bob, a reader of the target, opens it with the key the server keeps for him.
  const auto seen = s_api->get("/items/" + newId, s_bobToken);
  ASSERT_EQ(seen.status, 200) << seen;
  // This passes only if open accepts the payload with s_sharedKey and the label for the new id in
  // the target collection.
  EXPECT_NO_THROW(open(s_sharedKey, seen.body["encrypted_payload"], itemLabel(newId, s_sharedId)));
}

TEST_F(VaultApi, ReadersCannotWriteAndStrangersSeeNothing) {
  const json shared = createItem(s_sharedId, s_sharedKey, "Shared");
  const json personal = createItem(s_alice->personalCollectionId, s_alice->personalCollectionKey, "Mine");

  const auto write = s_api->post("/collections/" + s_sharedId + "/items", itemBody(newUuid(), s_sharedId, s_sharedKey, "x"), s_bobToken);
  EXPECT_EQ(write.status, 403) << write;
  EXPECT_EQ(write.code(), "forbidden");
  // A reader's update of a shared item is refused like its create, while the read on the next line
  // succeeds.
  EXPECT_EQ(s_api->put("/items/" + shared["id"].get<std::string>(), update(shared, s_sharedKey, "y", shared["revision"]), s_bobToken).status, 403);
  EXPECT_EQ(s_api->get("/items/" + shared["id"].get<std::string>(), s_bobToken).status, 200);

  // Items and collections the caller is not a member of give the same 404 not_found as a malformed
  // id.
  for (const auto &answer : {s_api->get("/items/" + personal["id"].get<std::string>(), s_bobToken),
                             s_api->get("/collections/" + s_alice->personalCollectionId, s_bobToken),
                             s_api->del("/items/" + personal["id"].get<std::string>() + "?expected_revision=1", s_bobToken),
                             s_api->get("/items/not-a-uuid", s_bobToken)}) {
    EXPECT_EQ(answer.status, 404) << answer;
    EXPECT_EQ(answer.code(), "not_found");
  }
}

TEST_F(VaultApi, OversizedPayloadIsTooLarge) {
  const std::string id = newUuid();
  json body = itemBody(id, s_sharedId, s_sharedKey, "big");
  // Replaces the ciphertext field "c" with a long run of 'A's; the server must refuse the request
  // by size with 413.
  body["encrypted_payload"]["c"] = std::string(699052, 'A');
  const auto refused = s_api->post("/collections/" + s_sharedId + "/items", body, s_aliceToken);
  EXPECT_EQ(refused.status, 413) << refused;
  EXPECT_EQ(refused.code(), "payload_too_large");
}

TEST_F(VaultApi, CollectionsAreRenamedWithTheirKeyVersionAndDeletedOnlyByOwners) {
  const Bytes key = randomBytes(32);
  const std::string id = createCollection(key, "Project");
  const json metadata = seal(key, R"({"v":1,"name":"Renamed","color":"#C0352B"})", collectionLabel(id));
  // The new collection is at key version 1, so a rename naming 2 is refused and one naming 1 is
  // accepted.
  EXPECT_EQ(s_api->patch("/collections/" + id, {{"encrypted_metadata", metadata}, {"key_version", 2}}, s_aliceToken).code(),
            "key_version_mismatch");
  const auto renamed = s_api->patch("/collections/" + id, {{"encrypted_metadata", metadata}, {"key_version", 1}}, s_aliceToken);
  ASSERT_EQ(renamed.status, 200) << renamed;
  EXPECT_EQ(renamed.body["encrypted_metadata"], metadata);
  // The answer lists members with their emails, and the creator comes first.
  EXPECT_EQ(renamed.body["members"][0]["email"], "alice@example.test");

  // The personal collection cannot be deleted even by its owner, and a reader of the shared
  // collection gets 403. The owner of the new collection gets 204, and the collection is gone
  // afterwards.
  const auto personal = s_api->del("/collections/" + s_alice->personalCollectionId, s_aliceToken);
  EXPECT_EQ(personal.code(), "personal_collection") << personal;
  EXPECT_EQ(s_api->del("/collections/" + s_sharedId, s_bobToken).status, 403);
  EXPECT_EQ(s_api->del("/collections/" + id, s_aliceToken).status, 204);
  EXPECT_EQ(s_api->get("/collections/" + id, s_aliceToken).status, 404);
}

TEST_F(VaultApi, FavoritesSaveWithTheExpectedRevisionOrConflict) {
  const Bytes favoritesKey = randomBytes(32);
  // The label embeds s_bobId, binding the envelope to that user's favorites.
  const json sealed = seal(favoritesKey, R"({"v":1,"item_ids":[]})", "cm|v1|favorites|" + s_bobId);
  // A null expected_revision stands for the first save, made while no favorites exist yet.
  const auto first = s_api->put("/favorites", {{"expected_revision", nullptr}, {"encrypted_favorites", sealed}}, s_bobToken);
  ASSERT_EQ(first.status, 200) << first;
  EXPECT_EQ(first.body["encrypted_favorites"], sealed);

  // A second save with null after favorites exist conflicts, and details.current equals the stored
  // record.
  const auto stale = s_api->put("/favorites", {{"expected_revision", nullptr}, {"encrypted_favorites", sealed}}, s_bobToken);
  EXPECT_EQ(stale.code(), "revision_conflict") << stale;
  EXPECT_EQ(stale.body["error"]["details"]["current"], first.body);
  // Leaving out expected_revision is a validation error under the rule "present", which differs
  // from sending null.
  const auto missing = s_api->put("/favorites", {{"encrypted_favorites", sealed}}, s_bobToken);
  EXPECT_EQ(missing.body["error"]["details"]["rules"]["expected_revision"][0]["rule"], "present") << missing;

  // Sending the stored revision succeeds, and the revision rises.
  const auto second = s_api->put("/favorites", {{"expected_revision", first.body["revision"]}, {"encrypted_favorites", sealed}}, s_bobToken);
  ASSERT_EQ(second.status, 200) << second;
  EXPECT_GT(second.body["revision"], first.body["revision"]);
}

TEST_F(VaultApi, LookupFindsPeopleByAddressOnly) {
  // The address arrives URL-encoded with a leading space and in upper case, yet it must still find
  // the account.
  const auto found = s_api->get("/users/lookup?email=%20BOB@example.test", s_aliceToken);
  ASSERT_EQ(found.status, 200) << found;
  EXPECT_EQ(found.body["user"]["id"], s_bobId);
  // The public key comes back as base64url of its raw bytes.
  EXPECT_EQ(found.body["user"]["public_key"], toBase64Url(s_bob->publicKey));
  const auto missing = s_api->get("/users/lookup?email=nobody@example.test", s_aliceToken);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.code(), "user_not_found");
}

} // namespace
} // namespace coffermaster::server
