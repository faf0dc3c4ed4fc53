// Key rotation against the real server, with real keys: the whole collection moves to the new key
// at once, or, on any conflict, nothing changes.
#include <gtest/gtest.h>

#include "seed.h"
#include "sharing_fixture.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

class RotationApi : public SharingFixture {
protected:
  /// Alice owns it; Bob edits; Carol was removed (so it needs a new key); Dave waits for a grant.
  /// Two live items and one deleted.
  void SetUp() override {
    m_team = createShared(alice(), "Rotation");
    ASSERT_EQ(addMember(m_team, alice(), bob(), "editor").status, 201);
    ASSERT_EQ(addMember(m_team, alice(), carol(), "reader").status, 201);
    seedPendingMembership(s_server->data(), m_team.id, dave().id, "reader");
    m_items = {createItem(m_team.id, m_team.key, alice(), "Mail"), createItem(m_team.id, m_team.key, bob(), "Bank")};
    const json gone = createItem(m_team.id, m_team.key, alice(), "Old");
    ASSERT_EQ(api().del("/items/" + gone["id"].get<std::string>() + "?expected_revision=" +
                            std::to_string(gone["revision"].get<std::int64_t>()),
                        alice().token)
                  .status,
              200);
    ASSERT_EQ(api().del("/collections/" + m_team.id + "/members/" + carol().id, alice().token).status, 204);
  }

  json rotation(const Bytes &newKey, const std::vector<const Person *> &members, const json &items,
                std::int64_t keyVersion = 1) const {
    json body{{"current_key_version", keyVersion},
              {"encrypted_metadata",
               seal(newKey, R"({"v":1,"name":"Rotation","color":"#3B82C4"})", collectionLabel(m_team.id))},
              {"members", json::array()},
              {"items", json::array()}};
    for (const Person *member : members) {
      body["members"].push_back({{"user_id", member->id}, {"wrapped_key", wrapKey(newKey, member->identity.publicKey)}});
    }
    for (const auto &item : items) {
      const std::string id = item["id"];
      body["items"].push_back({{"id", id},
                               {"expected_revision", item["revision"]},
                               {"encrypted_payload", seal(newKey, open(m_team.key, item["encrypted_payload"],
                                                                       itemLabel(id, m_team.id)),
                                                          itemLabel(id, m_team.id))}});
    }
    return body;
  }

  ApiAnswer rotate(const json &body, const Person &by) const {
    return api().post("/collections/" + m_team.id + "/rotate-key", body, by.token);
  }

  SharedCollection m_team;
  json m_items;
};

TEST_F(RotationApi, EveryActiveMemberOpensEveryItemWithTheNewKey) {
  ASSERT_TRUE(collection(m_team.id, alice())["needs_key_rotation"]);
  const std::int64_t bobCursor = sync(bob(), 0)["revision"];
  const Bytes newKey = randomBytes(32);

  const auto rotated = rotate(rotation(newKey, {&alice(), &bob()}, m_items), alice());
  ASSERT_EQ(rotated.status, 200) << rotated;
  EXPECT_EQ(rotated.body["key_version"], 2);
  EXPECT_FALSE(rotated.body["needs_key_rotation"]);

  const json bobsView = sync(bob(), bobCursor);
  json shared;
  for (const auto &collection : bobsView["collections"]) {
    if (collection["id"] == m_team.id) shared = collection;
  }
  const Bytes bobsKey = unwrapKey(shared["my_wrapped_key"], bob().identity.publicKey, bob().identity.privateKey);
  EXPECT_EQ(bobsKey, newKey);
  std::size_t opened = 0;
  for (const auto &item : bobsView["items"]) {
    if (item["collection_id"] != m_team.id || item["deleted"]) continue;
    EXPECT_EQ(item["key_version"], 2);
    open(bobsKey, item["encrypted_payload"], itemLabel(item["id"], m_team.id));
    ++opened;
  }
  EXPECT_EQ(opened, 2u);

  const json alicesView = sync(alice(), 0);
  for (const auto &grant : alicesView["pending_grants"]) {
    if (grant["collection_id"] == m_team.id) {
      EXPECT_EQ(grant["key_version"], 2) << grant;
    }
  }
  const auto stale = api().post("/collections/" + m_team.id + "/items",
                                {{"id", newUuid()},
                                 {"key_version", 1},
                                 {"encrypted_payload", seal(m_team.key, "{}", "x")}},
                                bob().token);
  EXPECT_EQ(stale.code(), "key_version_mismatch") << stale;
}

TEST_F(RotationApi, AnyConflictLeavesTheCollectionUntouched) {
  const Bytes newKey = randomBytes(32);
  json staleItem = m_items;
  staleItem[0]["revision"] = staleItem[0]["revision"].get<std::int64_t>() - 1;
  json missingItem = json::array({m_items[0]});
  json twiceItem = json::array({m_items[0], m_items[0]});

  struct Case {
    const char *what;
    json body;
    const Person *by;
    const char *code;
  };
  const Case cases[] = {
      {"old key version", rotation(newKey, {&alice(), &bob()}, m_items, 2), &alice(), "key_version_mismatch"},
      {"active member left out", rotation(newKey, {&alice()}, m_items), &alice(), "rotation_set_mismatch"},
      {"pending member included", rotation(newKey, {&alice(), &bob(), &dave()}, m_items), &alice(),
       "rotation_set_mismatch"},
      {"removed member included", rotation(newKey, {&alice(), &bob(), &carol()}, m_items), &alice(),
       "rotation_set_mismatch"},
      {"member twice", rotation(newKey, {&alice(), &bob(), &bob()}, m_items), &alice(), "rotation_set_mismatch"},
      {"stale item", rotation(newKey, {&alice(), &bob()}, staleItem), &alice(), "revision_conflict"},
      {"item left out", rotation(newKey, {&alice(), &bob()}, missingItem), &alice(), "revision_conflict"},
      {"item twice", rotation(newKey, {&alice(), &bob()}, twiceItem), &alice(), "revision_conflict"},
      {"editor rotates", rotation(newKey, {&alice(), &bob()}, m_items), &bob(), "forbidden"},
  };
  for (const auto &attempt : cases) {
    const auto answer = rotate(attempt.body, *attempt.by);
    EXPECT_EQ(answer.code(), attempt.code) << attempt.what << ": " << answer;
  }
  const auto stale = rotate(rotation(newKey, {&alice(), &bob()}, staleItem), alice());
  EXPECT_EQ(stale.body["error"]["details"]["current"]["id"], m_items[0]["id"]) << stale;

  const json after = collection(m_team.id, alice());
  EXPECT_EQ(after["key_version"], 1);
  EXPECT_TRUE(after["needs_key_rotation"]);
  for (const auto &item : m_items) {
    const auto stored = api().get("/items/" + item["id"].get<std::string>(), alice().token);
    EXPECT_EQ(stored.body, item);
  }
}

} // namespace
} // namespace coffermaster::server
