// Invitations against the real server: an owner invites an address without an account, the mail
// lands in the outbox, the person joins by link or by code, and an owner grants the key.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "outbox.h"
#include "sharing_fixture.h"
#include "storage/database.h"
#include "test_database.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

class InvitationsApi : public SharingFixture {
protected:
  // Every invitation carries the name "Erin"; the role defaults to editor.
  static ApiAnswer invite(const SharedCollection &collection, const std::string &email, const Person &by,
                          const std::string &role = "editor") {
    return api().post("/collections/" + collection.id + "/invitations",
                      {{"email", email}, {"role", role}, {"name", "Erin"}}, by.token);
  }
  // The setup bundle without its email is the accept body; the address comes from the invitation
  // itself.
  static json acceptBody(const TestIdentity &identity) {
    json bundle = identity.setupBundle();
    bundle.erase("email");
    return bundle;
  }
  // Returns an empty string when no mail has gone to the address, otherwise the token from the
  // newest mail.
  static std::string lastToken(const std::string &email) {
    const auto mails = mailsTo(s_server->data(), email);
    return mails.empty() ? std::string() : invitationTokenIn(mails.back());
  }
};

TEST_F(InvitationsApi, InvitedPersonJoinsByTheMailedLinkAndIsGrantedTheKey) {
  const auto team = createShared(alice(), "Team");
  createItem(team.id, team.key, alice(), "Wifi");
  const auto invited = invite(team, "erin@example.test", alice());
  ASSERT_EQ(invited.status, 201) << invited;
  // No public address is configured, yet mail_sent is true and the invitation starts as pending.
  EXPECT_TRUE(invited.body["mail_sent"]);
  EXPECT_EQ(invited.body["status"], "pending");
  EXPECT_EQ(api().get("/collections/" + team.id + "/invitations", alice().token).body["invitations"][0]["id"],
            invited.body["id"]);

  const auto mails = mailsTo(s_server->data(), "erin@example.test");
  ASSERT_EQ(mails.size(), 1u);
  const std::string token = invitationTokenIn(mails[0]);
  // Invitation tokens are 43 characters; the public-route list in the hostile-bodies tests uses
  // the same length.
  ASSERT_EQ(token.size(), 43u) << mails[0];
  // Without a configured public address, links lead where the server listens.
  EXPECT_NE(mails[0].find(s_server->process.baseUrl() + "/einladung/" + token), std::string::npos) << mails[0];
  EXPECT_NE(mails[0].find("coffermaster://einladung/" + token), std::string::npos) << mails[0];

  // The preview needs no session: the token alone shows the invited address, name, inviter and KDF
  // defaults.
  const auto preview = api().get("/invitations/" + token);
  ASSERT_EQ(preview.status, 200) << preview;
  EXPECT_EQ(preview.body["email"], "erin@example.test");
  EXPECT_EQ(preview.body["name"], "Erin");
  EXPECT_EQ(preview.body["inviter_name"], "Alice");
  EXPECT_TRUE(preview.body["kdf_defaults"].is_object());

  // Erin starts with an empty id and token; both are filled from the accept answer.
  Person erin{TestIdentity::create("Erin", "erin@example.test", "erin password"), {}, {}};
  const auto accepted = api().post("/invitations/" + token + "/accept", acceptBody(erin.identity));
  ASSERT_EQ(accepted.status, 201) << accepted;
  EXPECT_EQ(accepted.body["account"]["role"], "user");
  erin.id = accepted.body["account"]["id"];
  erin.token = accepted.body["token"];
  // A token can be accepted only once; the second try gets invitation_used.
  EXPECT_EQ(api().post("/invitations/" + token + "/accept", acceptBody(erin.identity)).code(), "invitation_used");

  // Erin is a member with the invited role but stays pending until an owner grants the collection
  // key.
  const json waiting = collection(team.id, erin);
  EXPECT_EQ(waiting["my_status"], "pending");
  EXPECT_EQ(waiting["my_role"], "editor");
  json grant;
  const json alicesView = sync(alice(), 0);
  // Among Alice's pending grants, the entry for this collection gives Erin's user id, public key
  // and the key version.
  for (const auto &pending : alicesView["pending_grants"]) {
    if (pending["collection_id"] == team.id) grant = pending;
  }
  ASSERT_EQ(grant["user_id"], erin.id);
  // Alice wraps the team key to Erin's public key from the pending grant and sends it with the
  // grant's key_version.
  const auto granted = api().post("/collections/" + team.id + "/members/" + erin.id + "/grant",
                                  {{"wrapped_key", wrapKey(team.key, fromBase64Url(grant["public_key"]))},
                                   {"key_version", grant["key_version"]}},
                                  alice().token);
  ASSERT_EQ(granted.status, 204) << granted;
  const json erinsView = sync(erin, 0);
  ASSERT_EQ(erinsView["items"].size(), 1u);
  const json active = collection(team.id, erin);
  // Erin unwraps her copy of the key; opening the item needs the label built from the item id and
  // collection id, and the plaintext holds "Wifi".
  const Bytes key = unwrapKey(active["my_wrapped_key"], erin.identity.publicKey, erin.identity.privateKey);
  const json item = erinsView["items"][0];
  EXPECT_NE(open(key, item["encrypted_payload"], itemLabel(item["id"], team.id)).find("Wifi"), std::string::npos);
}

TEST_F(InvitationsApi, InvitationsAreRefusedWithdrawnAndExpire) {
  const auto team = createShared(alice(), "Refusals");
  // The personal collection needs no key here, only its id.
  const auto personal = SharedCollection{alice().identity.personalCollectionId, {}};

  // Inviting an address that already has an account is refused; the details return that user's id,
  // name and public key.
  const auto existing = invite(team, bob().identity.email, alice());
  EXPECT_EQ(existing.code(), "user_exists") << existing;
  EXPECT_EQ(existing.body["error"]["details"]["user"],
            json({{"id", bob().id}, {"name", "Bob"}, {"public_key", toBase64Url(bob().identity.publicKey)}}));
  // Bob is not a member of this collection, so it answers 404.
  EXPECT_EQ(invite(team, "x@example.test", bob()).status, 404);
  EXPECT_EQ(invite(personal, "x@example.test", alice()).code(), "personal_collection");
  EXPECT_EQ(api().get("/invitations/" + std::string(43, 'A')).code(), "invitation_not_found");

  const auto withdrawn = invite(team, "gone@example.test", alice());
  const std::string withdrawnToken = lastToken("gone@example.test");
  // Withdrawing deletes the invitation: its token is then not found and the list holds no entry
  // for it.
  ASSERT_EQ(api().del("/collections/" + team.id + "/invitations/" + withdrawn.body["id"].get<std::string>(),
                      alice().token)
                .status,
            204);
  EXPECT_EQ(api().get("/invitations/" + withdrawnToken).code(), "invitation_not_found");
  EXPECT_TRUE(api().get("/collections/" + team.id + "/invitations", alice().token).body["invitations"].empty());

  ASSERT_EQ(invite(team, "late@example.test", alice()).status, 201);
  const std::string lateToken = lastToken("late@example.test");
  {
    // The scope closes the connection before the next request; expires_at 0 puts the expiry in the
    // past.
    auto db = openTestDatabase(s_server->data());
    db.prepare("UPDATE invitations SET expires_at = 0 WHERE email = 'late@example.test'").run();
  }
  EXPECT_EQ(api().get("/invitations/" + lateToken).code(), "invitation_expired");
  const auto late = TestIdentity::create("Late", "late@example.test", "late password");
  EXPECT_EQ(api().post("/invitations/" + lateToken + "/accept", acceptBody(late)).code(), "invitation_expired");
  // Unlike the withdrawn invitation, an expired one stays listed, with status expired.
  EXPECT_EQ(api().get("/collections/" + team.id + "/invitations", alice().token).body["invitations"][0]["status"],
            "expired");
}

TEST_F(InvitationsApi, CodeByMailStandsInForTheLinkWithoutTellingWhoIsInvited) {
  const auto team = createShared(alice(), "Codes");
  ASSERT_EQ(invite(team, "frank@example.test", alice()).status, 201);

  const auto unknown = api().post("/invitation-codes", {{"email", "nobody@example.test"}});
  const auto known = api().post("/invitation-codes", {{"email", "frank@example.test"}});
  // Known and unknown addresses get the same status and body, so the answer does not tell who is
  // invited.
  EXPECT_EQ(known.status, unknown.status);
  EXPECT_EQ(known.body, unknown.body);
  // Code mails go out in the order of the requests: the unknown address's would be there first.
  const std::string firstCode = invitationCodeIn(awaitMailsTo(s_server->data(), "frank@example.test", 2).back());
  ASSERT_EQ(firstCode.size(), 6u);
  EXPECT_TRUE(mailsTo(s_server->data(), "nobody@example.test").empty());

  // Any 2xx status counts as accepted.
  ASSERT_LT(api().post("/invitation-codes", {{"email", "frank@example.test"}}).status, 300);
  const std::string code = invitationCodeIn(awaitMailsTo(s_server->data(), "frank@example.test", 3).back());
  const auto verify = [](const std::string &candidate) {
    return api().post("/invitation-codes/verify", {{"email", "frank@example.test"}, {"code", candidate}});
  };
  // Two random 6-digit codes can match; only when they differ must the earlier one be refused
  // after a newer one was mailed.
  if (firstCode != code) {
    EXPECT_EQ(verify(firstCode).code(), "invitation_code_invalid");
  }
  const auto verified = verify(code);
  ASSERT_EQ(verified.status, 200) << verified;
  const auto preview = api().get("/invitations/" + verified.body["token"].get<std::string>());
  EXPECT_EQ(preview.body["email"], "frank@example.test") << preview;
  // A code works only once: after a verify succeeds, the same code is refused.
  EXPECT_EQ(verify(code).code(), "invitation_code_invalid");

  // A few wrong tries and the code is dead, even for the right digits.
  ASSERT_LT(api().post("/invitation-codes", {{"email", "frank@example.test"}}).status, 300);
  const std::string last = invitationCodeIn(awaitMailsTo(s_server->data(), "frank@example.test", 4).back());
  // The wrong guess is picked to differ from the real code, so every try below is surely wrong.
  const std::string wrong = last == "000000" ? "111111" : "000000";
  for (int attempt = 0; attempt < 5; ++attempt) EXPECT_EQ(verify(wrong).code(), "invitation_code_invalid");
  // After five wrong tries even the right code is refused.
  EXPECT_EQ(verify(last).code(), "invitation_code_invalid");
}

TEST_F(InvitationsApi, InvitationsLoseTheirUseWithTheInvitersRight) {
  // Each case takes Bob's owner right on the team collection away in a different way, through
  // Alice or through Bob himself.
  struct Case {
    const char *what;
    std::function<void(const SharedCollection &)> loseRight;
  };
  const std::vector<Case> cases{
      {"inviter demoted",
       [](const SharedCollection &team) {
         // Demoting Bob to editor takes away his right to invite without removing him.
         ASSERT_EQ(api().patch("/collections/" + team.id + "/members/" + bob().id, {{"role", "editor"}}, alice().token).status,
                   200);
       }},
      {"inviter removed",
       [](const SharedCollection &team) {
         ASSERT_EQ(api().del("/collections/" + team.id + "/members/" + bob().id, alice().token).status, 204);
       }},
      {"inviter left",
       [](const SharedCollection &team) {
         // Bob deleting his own membership with his own token is leaving the collection.
         ASSERT_EQ(api().del("/collections/" + team.id + "/members/" + bob().id, bob().token).status, 204);
       }},
      {"collection deleted",
       [](const SharedCollection &team) { ASSERT_EQ(api().del("/collections/" + team.id, alice().token).status, 204); }},
  };
  int round = 0;
  for (const auto &[what, loseRight] : cases) {
    SCOPED_TRACE(what);
    // The round number gives each case its own address, so tokens and accounts from earlier cases
    // do not interfere.
    const std::string email = "kim" + std::to_string(++round) + "@example.test";
    const auto team = createShared(alice(), "Lost right");
    // Bob is made an owner so that he can invite to the team collection.
    ASSERT_EQ(addMember(team, alice(), bob(), "owner").status, 201);
    const auto kept = createShared(alice(), "Kept right");
    ASSERT_EQ(invite(team, email, bob()).status, 201);
    const std::string lostToken = lastToken(email);
    ASSERT_EQ(invite(kept, email, alice()).status, 201);
    // Both invitations go to the same address, so lastToken here returns the token from the kept
    // mail.
    const std::string keptToken = lastToken(email);

    loseRight(team);
    EXPECT_EQ(api().get("/invitations/" + lostToken).code(), "invitation_not_found");
    const auto kim = TestIdentity::create("Kim", email, "kim password");
    EXPECT_EQ(api().post("/invitations/" + lostToken + "/accept", acceptBody(kim)).code(), "invitation_not_found");
    const auto listed = api().get("/collections/" + team.id + "/invitations", alice().token);
    // After the collection is deleted the list answers 404; in the other cases it answers with an
    // empty list.
    EXPECT_TRUE(listed.status == 404 || listed.body["invitations"].empty()) << listed;

    // The invitation made by someone who still holds the right is untouched, and joins only
    // that collection: no grant waits for the other.
    const auto accepted = api().post("/invitations/" + keptToken + "/accept", acceptBody(kim));
    ASSERT_EQ(accepted.status, 201) << accepted;
    const std::string kimId = accepted.body["account"]["id"];
    // Kim joined through the kept invitation only, so no pending grant may exist for her on the
    // team collection.
    for (const auto &pending : sync(alice(), 0)["pending_grants"]) {
      EXPECT_FALSE(pending["user_id"] == kimId && pending["collection_id"] == team.id) << pending;
    }
    EXPECT_EQ(collection(team.id, Person{kim, kimId, accepted.body["token"]})["error"]["code"], "not_found");
    EXPECT_EQ(collection(kept.id, Person{kim, kimId, accepted.body["token"]})["my_status"], "pending");
  }
}

TEST_F(InvitationsApi, WrongCodesAreCountedPerInvitationAcrossCodes) {
  const auto team = createShared(alice(), "Guessing");
  ASSERT_EQ(invite(team, "lou@example.test", alice()).status, 201);
  // Expects 202, then waits until the address has one mail more than mailsBefore and returns the
  // code in the newest mail.
  const auto requestCode = [](std::size_t mailsBefore) {
    EXPECT_EQ(api().post("/invitation-codes", {{"email", "lou@example.test"}}).status, 202);
    return invitationCodeIn(awaitMailsTo(s_server->data(), "lou@example.test", mailsBefore + 1).back());
  };
  const auto verify = [](const std::string &candidate) {
    return api().post("/invitation-codes/verify", {{"email", "lou@example.test"}, {"code", candidate}});
  };
  // Picks a guess that differs from the real code.
  const auto wrongFor = [](const std::string &code) { return code == "000000" ? std::string("111111") : "000000"; };

  // The first code dies after five wrong tries; the second takes three more, which is the
  // invitation's last: its right digits no longer help.
  const std::string first = requestCode(1);
  // Five wrong tries kill the first code. The second code's three make eight for the invitation,
  // its last, so even second's right digits fail.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(verify(wrongFor(first)).code(), "invitation_code_invalid");
  const std::string second = requestCode(2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(verify(wrongFor(second)).code(), "invitation_code_invalid");
  EXPECT_EQ(verify(second).code(), "invitation_code_invalid");

  // No further code is mailed for it, and the answer looks the same as for an address without one.
  const auto exhausted = api().post("/invitation-codes", {{"email", "lou@example.test"}});
  const auto unknown = api().post("/invitation-codes", {{"email", "nobody-else@example.test"}});
  EXPECT_EQ(exhausted.status, unknown.status);
  EXPECT_EQ(exhausted.body, unknown.body);
  ASSERT_EQ(invite(team, "max@example.test", alice()).status, 201);
  ASSERT_EQ(api().post("/invitation-codes", {{"email", "max@example.test"}}).status, 202);
  // Mails go out in request order, so once both of max's mails are there, lou's request from
  // before has been handled.
  awaitMailsTo(s_server->data(), "max@example.test", 2); // the invitation and, queued after lou's request, the code
  // Three mails: the invitation and two codes; the request after exhaustion mailed nothing.
  EXPECT_EQ(mailsTo(s_server->data(), "lou@example.test").size(), 3u);

  // The mailed link still works, and a new invitation from the owner brings codes back.
  ASSERT_EQ(invite(team, "lou@example.test", alice()).status, 201);
  // The new invitation makes four mails to lou, and the fifth is the fresh code, which verifies.
  const std::string fresh = requestCode(4);
  EXPECT_EQ(verify(fresh).status, 200);
}

TEST(InvitationCodes, RequestsAndChecksAreRateLimitedPerAddress) {
  // per_email is 3 while per_address is high, so the per-email limit is what trips first.
  SuiteServer server(json{{"rate_limit", {{"window_seconds", 300}, {"per_address", 100}, {"per_email", 3}}}});
  const json wrong{{"email", "gus@example.test"}, {"code", "000000"}};
  ASSERT_EQ(server.api.post("/invitation-codes", {{"email", "gus@example.test"}}).status, 202);
  EXPECT_EQ(server.api.post("/invitation-codes/verify", wrong).code(), "invitation_code_invalid");
  EXPECT_EQ(server.api.post("/invitation-codes/verify", wrong).code(), "invitation_code_invalid");
  // One code request and two verifies use up the 3 allowed for this email across both routes, so
  // the fourth request gets 429.
  const auto limited = server.api.post("/invitation-codes/verify", wrong);
  EXPECT_EQ(limited.status, 429) << limited;
  // The 429 answer tells how many seconds to wait, which must be positive.
  EXPECT_GT(limited.body["error"]["details"]["retry_after"].get<int>(), 0);
}

} // namespace
} // namespace coffermaster::server
