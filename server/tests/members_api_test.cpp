// Members of a shared collection against the real server: who may add, change, remove and grant,
// and what each member's next sync shows afterwards.
#include <gtest/gtest.h>

#include "seed.h"
#include "sharing_fixture.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

class MembersApi : public SharingFixture {
protected:
  static bool lists(const json &ids, const std::string &id) {
    return std::find(ids.begin(), ids.end(), json(id)) != ids.end();
  }
  static json collectionIn(const json &syncBody, const std::string &id) {
    for (const auto &collection : syncBody["collections"]) {
      if (collection["id"] == id) return collection;
    }
    return nullptr;
  }
  static json grantsFor(const json &grants, const std::string &collectionId) {
    json found = json::array();
    for (const auto &grant : grants) {
      if (grant["collection_id"] == collectionId) found.push_back(grant);
    }
    return found;
  }
};

TEST_F(MembersApi, AddedMemberSyncsTheWholeCollectionAndOpensItsItems) {
  const auto team = createShared(alice(), "Team");
  const json item = createItem(team.id, team.key, alice(), "Router");
  const std::int64_t cursor = sync(bob(), 0)["revision"];

  const auto added = addMember(team, alice(), bob(), "editor");
  ASSERT_EQ(added.status, 201) << added;
  EXPECT_EQ(added.body["members"].size(), 2u);

  const json bobsView = sync(bob(), cursor);
  const json shared = collectionIn(bobsView, team.id);
  ASSERT_TRUE(shared.is_object()) << bobsView.dump();
  EXPECT_EQ(shared["my_role"], "editor");
  EXPECT_TRUE(lists(bobsView["full_collection_ids"], team.id));
  const Bytes key = unwrapKey(shared["my_wrapped_key"], bob().identity.publicKey, bob().identity.privateKey);
  EXPECT_EQ(key, team.key);
  ASSERT_EQ(bobsView["items"].size(), 1u);
  EXPECT_NE(open(key, bobsView["items"][0]["encrypted_payload"], itemLabel(item["id"], team.id)).find("Router"),
            std::string::npos);
}

TEST_F(MembersApi, AddingIsRefusedWithTheReasonTheClientBranchesOn) {
  const auto team = createShared(alice(), "Refusals");
  ASSERT_EQ(addMember(team, alice(), bob(), "editor").status, 201);
  const SharedCollection personal{alice().identity.personalCollectionId, alice().identity.personalCollectionKey};
  Person stranger{carol().identity, newUuid(), {}};

  struct Case {
    const char *what;
    ApiAnswer answer;
    int status;
    const char *code;
  };
  const Case cases[] = {
      {"existing member", addMember(team, alice(), bob(), "reader"), 409, "already_member"},
      {"old key version", addMember(team, alice(), carol(), "reader", 2), 409, "key_version_mismatch"},
      {"editor manages", addMember(team, bob(), carol(), "reader"), 403, "forbidden"},
      {"stranger manages", addMember(team, dave(), carol(), "reader"), 404, "not_found"},
      {"personal collection", addMember(personal, alice(), carol(), "reader"), 409, "personal_collection"},
      {"unknown user", addMember(team, alice(), stranger, "reader"), 404, "user_not_found"},
  };
  for (const auto &refusal : cases) {
    EXPECT_EQ(refusal.answer.status, refusal.status) << refusal.what << ": " << refusal.answer;
    EXPECT_EQ(refusal.answer.code(), refusal.code) << refusal.what;
  }
  EXPECT_EQ(collection(team.id, alice())["members"].size(), 2u);
}

TEST_F(MembersApi, CollectionNeverLosesItsLastActiveOwner) {
  const auto team = createShared(alice(), "Owners");
  ASSERT_EQ(addMember(team, alice(), bob(), "reader").status, 201);
  const std::string path = "/collections/" + team.id + "/members/";

  EXPECT_EQ(api().patch(path + alice().id, {{"role", "editor"}}, alice().token).code(), "last_owner");
  EXPECT_EQ(api().del(path + alice().id, alice().token).code(), "last_owner");
  EXPECT_EQ(api().patch(path + bob().id, {{"role", "owner"}}, bob().token).code(), "forbidden");

  const auto promoted = api().patch(path + bob().id, {{"role", "owner"}}, alice().token);
  ASSERT_EQ(promoted.status, 200) << promoted;
  const auto left = api().del(path + alice().id, alice().token);
  ASSERT_EQ(left.status, 204) << left;
  EXPECT_EQ(api().patch(path + bob().id, {{"role", "reader"}}, bob().token).code(), "last_owner");
  EXPECT_EQ(collection(team.id, bob())["members"].size(), 1u);
  EXPECT_EQ(api().del("/collections/" + alice().identity.personalCollectionId + "/members/" + alice().id,
                      alice().token)
                .code(),
            "personal_collection");
}

TEST_F(MembersApi, RemovalAndLeavingReachTheirSyncAndAskForANewKey) {
  const auto team = createShared(alice(), "Removal");
  ASSERT_EQ(addMember(team, alice(), bob(), "reader").status, 201);
  ASSERT_EQ(addMember(team, alice(), carol(), "editor").status, 201);
  const std::int64_t carolCursor = sync(carol(), 0)["revision"];
  const std::int64_t bobCursor = sync(bob(), 0)["revision"];
  EXPECT_FALSE(collection(team.id, alice())["needs_key_rotation"]);

  const auto removed = api().del("/collections/" + team.id + "/members/" + carol().id, alice().token);
  ASSERT_EQ(removed.status, 204) << removed;
  const auto left = api().del("/collections/" + team.id + "/members/" + bob().id, bob().token);
  ASSERT_EQ(left.status, 204) << left;

  EXPECT_TRUE(collection(team.id, alice())["needs_key_rotation"]);
  EXPECT_TRUE(lists(sync(carol(), carolCursor)["removed_collection_ids"], team.id));
  EXPECT_TRUE(lists(sync(bob(), bobCursor)["removed_collection_ids"], team.id));
  EXPECT_EQ(api().get("/collections/" + team.id, carol().token).status, 404);
}

TEST_F(MembersApi, PendingMemberIsGrantedOnceAtTheCurrentKeyVersion) {
  const auto team = createShared(alice(), "Pending");
  createItem(team.id, team.key, alice(), "Printer");
  ASSERT_EQ(addMember(team, alice(), bob(), "editor").status, 201);
  seedPendingMembership(s_server->data(), team.id, dave().id, "reader");

  const json davesView = sync(dave(), 0);
  const json waiting = collectionIn(davesView, team.id);
  EXPECT_EQ(waiting["my_status"], "pending");
  EXPECT_TRUE(waiting["my_wrapped_key"].is_null());
  for (const auto &item : davesView["items"]) EXPECT_NE(item["collection_id"], team.id);

  const json expected = json::array(
      {{{"collection_id", team.id}, {"user_id", dave().id}, {"key_version", 1},
        {"public_key", toBase64Url(dave().identity.publicKey)}}});
  EXPECT_EQ(grantsFor(sync(alice(), 0)["pending_grants"], team.id), expected);
  EXPECT_EQ(grantsFor(api().get("/pending-grants", alice().token).body["pending_grants"], team.id), expected);
  EXPECT_TRUE(grantsFor(sync(bob(), 0)["pending_grants"], team.id).empty());

  const std::string grantPath = "/collections/" + team.id + "/members/" + dave().id + "/grant";
  const auto grantBody = [&](std::int64_t version) {
    return json{{"wrapped_key", wrapKey(team.key, dave().identity.publicKey)}, {"key_version", version}};
  };
  EXPECT_EQ(api().post(grantPath, grantBody(1), bob().token).code(), "forbidden");
  EXPECT_EQ(api().post(grantPath, grantBody(2), alice().token).code(), "key_version_mismatch");
  const std::int64_t cursor = davesView["revision"];
  const auto granted = api().post(grantPath, grantBody(1), alice().token);
  ASSERT_EQ(granted.status, 204) << granted;
  EXPECT_EQ(api().post(grantPath, grantBody(1), alice().token).code(), "grant_not_pending");

  const json afterGrant = sync(dave(), cursor);
  EXPECT_TRUE(lists(afterGrant["full_collection_ids"], team.id));
  const json active = collectionIn(afterGrant, team.id);
  EXPECT_EQ(active["my_status"], "active");
  EXPECT_EQ(unwrapKey(active["my_wrapped_key"], dave().identity.publicKey, dave().identity.privateKey), team.key);
  EXPECT_EQ(afterGrant["items"].size(), 1u);
  EXPECT_TRUE(grantsFor(sync(alice(), 0)["pending_grants"], team.id).empty());
}

} // namespace
} // namespace coffermaster::server
