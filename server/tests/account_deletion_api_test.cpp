// Deleting accounts and administering them against the real server: what the preview promises is
// what the deletion does, and the server never loses its last administrator or an owner.
#include <gtest/gtest.h>

#include "sharing_fixture.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

// Each test gets its own server: suite-level setup and teardown from SharingFixture run per test
// through SetUp and TearDown.
class AccountDeletionApi : public SharingFixture {
protected:
  /// Bob: his personal collection, an unshared one, one he owns alone with Carol and Dave, and a
  /// reader's seat in one of Alice's.
  // Deletions and role changes do not leave the accounts as the next test needs them: every test
  // gets a server of its own.
  static void SetUpTestSuite() {}
  // Together with the empty SetUpTestSuite above, these hide SharingFixture's suite hooks from
  // gtest, which would otherwise share one server across the tests.
  static void TearDownTestSuite() {}
  void TearDown() override { SharingFixture::TearDownTestSuite(); }

  // The ASSERTs stop a test from running when the membership it depends on could not be built.
  void SetUp() override {
    SharingFixture::SetUpTestSuite();
    m_solo = createShared(bob(), "Solo");
    createItem(m_solo.id, m_solo.key, bob(), "Diary");
    m_bobsTeam = createShared(bob(), "BobsTeam");
    ASSERT_EQ(addMember(m_bobsTeam, bob(), carol(), "editor").status, 201);
    ASSERT_EQ(addMember(m_bobsTeam, bob(), dave(), "reader").status, 201);
    m_alicesTeam = createShared(alice(), "AlicesTeam");
    ASSERT_EQ(addMember(m_alicesTeam, alice(), bob(), "reader").status, 201);
  }

  // Re-keys the preview's collections array by collection_id so tests can look up a fate directly;
  // a repeated id would keep only its last entry.
  static json fates(const json &preview) {
    json byId = json::object();
    for (const auto &fate : preview["collections"]) byId[fate["collection_id"].get<std::string>()] = fate;
    return byId;
  }

  // An empty authHash means the person's own correct hash; a test passes someone else's to provoke
  // the password check.
  static ApiAnswer deleteOwn(const Person &person, const json &successors, const std::string &authHash = {}) {
    return api().send("DELETE", "/account",
                      {{"current_auth_hash", authHash.empty() ? person.identity.authHash() : authHash},
                       {"successors", successors}},
                      person.token);
  }

  SharedCollection m_solo, m_bobsTeam, m_alicesTeam;
};

TEST_F(AccountDeletionApi, PreviewTellsEachCollectionsFateAndDeletionDoesExactlyThat) {
  const json own = api().get("/account/deletion-preview", bob().token).body;
  EXPECT_FALSE(own["is_last_admin"]);
  EXPECT_EQ(own["user"]["name"], "Bob");
  const json fate = fates(own);
  // Bob's personal collection and Solo have no other member, so they are deleted; Solo's single
  // item is the Diary created in SetUp.
  EXPECT_EQ(fate[bob().identity.personalCollectionId]["outcome"], "delete");
  EXPECT_EQ(fate[m_solo.id]["outcome"], "delete");
  EXPECT_EQ(fate[m_solo.id]["item_count"], 1);
  // BobsTeam has Bob as owner with Carol and Dave as members, so a successor is needed and both
  // are offered as candidates.
  EXPECT_EQ(fate[m_bobsTeam.id]["outcome"], "successor_required");
  EXPECT_EQ(fate[m_bobsTeam.id]["candidates"].size(), 2u);
  EXPECT_EQ(fate[m_bobsTeam.id]["requester_role"], "owner");
  // Bob only reads in Alice's team, so it is neither deleted nor in need of a successor; the exact
  // outcome is left open.
  EXPECT_NE(fate[m_alicesTeam.id]["outcome"], "delete");
  EXPECT_NE(fate[m_alicesTeam.id]["outcome"], "successor_required");

  // requester_role is the requester's own role in each collection: Alice owns her team and is not
  // a member of BobsTeam, hence null.
  const json byAdmin = fates(api().get("/admin/users/" + bob().id + "/deletion-preview", alice().token).body);
  EXPECT_EQ(byAdmin[m_alicesTeam.id]["requester_role"], "owner");
  EXPECT_TRUE(byAdmin[m_bobsTeam.id]["requester_role"].is_null());

  const json toCarol = json::array({{{"collection_id", m_bobsTeam.id}, {"user_id", carol().id}}});
  const json toAlice = json::array({{{"collection_id", m_bobsTeam.id}, {"user_id", alice().id}}});
  // Three refusals before anything happens: no successor, Alice who is not a member of BobsTeam,
  // and Carol's password instead of Bob's.
  EXPECT_EQ(deleteOwn(bob(), json::array()).code(), "successor_required");
  EXPECT_EQ(deleteOwn(bob(), toAlice).code(), "invalid_successor");
  EXPECT_EQ(deleteOwn(bob(), toCarol, carol().identity.authHash()).code(), "current_password_invalid");
  // The cursor is taken before the deletion so a later incremental sync has to report the
  // ownership change.
  const std::int64_t carolCursor = sync(carol(), 0)["revision"];

  const auto deleted = deleteOwn(bob(), toCarol);
  ASSERT_EQ(deleted.status, 204) << deleted;
  // After deletion both Bob's session and his credentials are refused.
  EXPECT_EQ(api().get("/sync?since=0", bob().token).status, 401);
  EXPECT_EQ(api().post("/auth/login", {{"email", bob().identity.email}, {"auth_hash", bob().identity.authHash()}}).status,
            401);

  const json inherited = collection(m_bobsTeam.id, carol());
  EXPECT_EQ(inherited["my_role"], "owner");
  // Bob held BobsTeam's key, so Carol must rotate it; the two remaining members are Carol and
  // Dave, and Alice's team is flagged as well because Bob could read it.
  EXPECT_TRUE(inherited["needs_key_rotation"]);
  EXPECT_EQ(inherited["members"].size(), 2u);
  EXPECT_TRUE(collection(m_alicesTeam.id, alice())["needs_key_rotation"]);
  const json carolsView = sync(carol(), carolCursor);
  bool sawChange = false;
  for (const auto &changed : carolsView["collections"]) sawChange |= changed["id"] == m_bobsTeam.id;
  EXPECT_TRUE(sawChange) << carolsView.dump();
}

TEST_F(AccountDeletionApi, AdministratorsManageAccountsButNeverLoseTheLastAdministrator) {
  // Bob is not an administrator, so listing and promoting are refused.
  EXPECT_EQ(api().get("/admin/users", bob().token).status, 403);
  EXPECT_EQ(api().patch("/admin/users/" + carol().id, {{"role", "admin"}}, bob().token).status, 403);

  const auto listed = api().get("/admin/users", alice().token);
  ASSERT_EQ(listed.status, 200) << listed;
  // Four accounts: Alice, Bob, Carol and Dave from the fixture.
  ASSERT_EQ(listed.body["users"].size(), 4u);
  for (const auto &user : listed.body["users"]) {
    EXPECT_EQ(user["is_self"], user["id"] == alice().id);
    if (user["id"] == bob().id) {
      // Personal, Solo, BobsTeam and AlicesTeam.
      EXPECT_EQ(user["collections_count"], 4);
    }
    EXPECT_FALSE(user["last_activity_at"].is_null()) << user;
  }

  // As the only administrator Alice may neither demote herself nor delete her account.
  EXPECT_EQ(api().patch("/admin/users/" + alice().id, {{"role", "user"}}, alice().token).code(), "self_role_change");
  EXPECT_EQ(deleteOwn(alice(), json::array()).code(), "last_admin");
  EXPECT_TRUE(api().get("/account/deletion-preview", alice().token).body["is_last_admin"]);

  const auto promoted = api().patch("/admin/users/" + carol().id, {{"role", "admin"}}, alice().token);
  ASSERT_EQ(promoted.status, 200) << promoted;
  EXPECT_EQ(promoted.body["role"], "admin");
  // With Carol promoted, Alice can be demoted, and she then loses the admin listing.
  const auto demoted = api().patch("/admin/users/" + alice().id, {{"role", "user"}}, carol().token);
  ASSERT_EQ(demoted.status, 200) << demoted;
  EXPECT_EQ(api().get("/admin/users", alice().token).status, 403);

  const json toDave = json::array({{{"collection_id", m_bobsTeam.id}, {"user_id", dave().id}}});
  // An administrator's deletion of Bob needs successors just as his own would; Dave, only a
  // reader, is accepted.
  EXPECT_EQ(api().send("DELETE", "/admin/users/" + bob().id, {{"successors", json::array()}}, carol().token).code(),
            "successor_required");
  const auto removed = api().send("DELETE", "/admin/users/" + bob().id, {{"successors", toDave}}, carol().token);
  ASSERT_EQ(removed.status, 204) << removed;
  EXPECT_EQ(collection(m_bobsTeam.id, dave())["my_role"], "owner");
  // Three accounts remain after Bob is removed.
  EXPECT_EQ(api().get("/admin/users", carol().token).body["users"].size(), 3u);
}

TEST_F(AccountDeletionApi, AdministratorWithdrawsAnOpenInvitation) {
  // Erin has no account, so the invitation appears in the admin listing as pending.
  const auto invited = api().post("/collections/" + m_alicesTeam.id + "/invitations",
                                  {{"email", "erin@example.test"}, {"role", "reader"}}, alice().token);
  ASSERT_EQ(invited.status, 201) << invited;
  const json listed = api().get("/admin/users", alice().token).body["invitations"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["email"], "erin@example.test");
  EXPECT_EQ(listed[0]["status"], "pending");

  // Bob is not an administrator and cannot withdraw it.
  EXPECT_EQ(api().del("/admin/invitations/" + invited.body["id"].get<std::string>(), bob().token).status, 403);
  const auto withdrawn = api().del("/admin/invitations/" + invited.body["id"].get<std::string>(), alice().token);
  ASSERT_EQ(withdrawn.status, 204) << withdrawn;
  EXPECT_TRUE(api().get("/admin/users", alice().token).body["invitations"].empty());
}

} // namespace
} // namespace coffermaster::server
