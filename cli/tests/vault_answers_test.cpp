/*
 * Tests answerVaultRequest against a vault built from one sync answer. The answer holds a personal
 * collection, two collections both named Team, three readable entries, and one entry sealed under
 * the wrong label. Each test sends a JSON request with an op and reads back entries or an error
 * code, with the clock fixed at kNow milliseconds.
 */
#include <gtest/gtest.h>

#include "support/vault_fixture.h"
#include "vault/vault_answers.h"

namespace coffermaster::cli {
namespace {

using testing::entryRecord;

const std::string kPersonal = "c0000000-0000-4000-8000-000000000001";
const std::string kTeam = "c0000000-0000-4000-8000-000000000002";
const std::string kTeamTwin = "c0000000-0000-4000-8000-000000000003";
constexpr std::int64_t kNow = 1'700'000'000'000;

// Produces ids of one length only for a single-digit n.
std::string itemId(int n) { return "a0000000-0000-4000-8000-00000000000" + std::to_string(n); }

class VaultAnswers : public ::testing::Test {
protected:
  // The vault gets its own Identity built from the fixture's parts. The SyncAnswer temporary holds
  // a reference to identity, which is constructed first because it is the earlier member.
  VaultAnswers() : identity(testing::newIdentity()), vault(Identity{identity.userId, identity.publicKey, identity.privateKey}) {
    const SecretBytes personal = testing::randomKey();
    const SecretBytes team = testing::randomKey();
    // Entries 1 to 3 carry descending updated_at values, and item 4 can never be decrypted.
    vault.apply(testing::SyncAnswer(identity)
                    .collection(kPersonal, personal, "Privat", true)
                    .collection(kTeam, team, "Team")
                    .collection(kTeamTwin, testing::randomKey(), "Team")
                    .item(itemId(1), kPersonal, personal,
                          entryRecord("Bank", {{"username", "ada"}, {"tags", {"geld"}}, {"updated_at", "2026-05-01T00:00:00.000Z"},
                                               {"totp", {{"secret", "JBFHX9CSUMMI2IFV"}, {"algorithm", "SHA1"}, {"digits", 6}, {"period", 30}}}}))
                    .item(itemId(2), kTeam, team,
                          entryRecord("Wiki", {{"notes", "Zugang zur Stra\xC3\x9F" "enbahn"}, {"tags", {"arbeit"}},
                                               {"updated_at", "2026-04-01T00:00:00.000Z"}}))
                    .item(itemId(3), kTeam, team,
                          entryRecord("Strom", {{"urls", {"https://strom.example.org"}}, {"tags", {"arbeit", "geld"}},
                                                {"updated_at", "2026-03-01T00:00:00.000Z"}}))
                    .misplacedItem(itemId(4), kPersonal, personal)
                    .json(),
                true);
  }

  SecretJson ask(const nlohmann::json &request) {
    // The request goes through a JSON dump and SecretJson::parse because the vault takes
    // SecretJson.
    return answerVaultRequest(vault, SecretJson::parse(request.dump()), kNow);
  }

  static std::vector<std::string> ids(const SecretJson &answer) {
    std::vector<std::string> result;
    // get_ref throws if an id is not a string, so a malformed row fails the test instead of being
    // skipped.
    for (const auto &row : answer["entries"]) result.emplace_back(view(row["id"].get_ref<const SecretString &>()));
    return result;
  }

  Identity identity;
  Vault vault;
};

TEST_F(VaultAnswers, ListsEveryEntryNewestFirstWithDamagedOnesAmongThem) {
  const SecretJson answer = ask({{"op", "list"}});
  // Readable entries come newest first by updated_at, and the damaged entry is still listed, as
  // the fourth row.
  EXPECT_EQ(ids(answer), (std::vector<std::string>{itemId(1), itemId(2), itemId(3), itemId(4)}));
  const auto &damaged = answer["entries"][3];
  EXPECT_EQ(damaged["state"], "damaged");
  EXPECT_EQ(damaged["reason"], "decrypt_failed");
  const auto &bank = answer["entries"][0];
  // The row carries the collection's decrypted name, the username, and a flag for a stored
  // one-time secret.
  EXPECT_EQ(bank["collection"], "Privat");
  EXPECT_EQ(bank["username"], "ada");
  EXPECT_EQ(bank["has_totp"], true);
}

TEST_F(VaultAnswers, ListsACollectionByIdOrUniqueName) {
  EXPECT_EQ(ids(ask({{"op", "list"}, {"collection", kTeam}})), (std::vector<std::string>{itemId(2), itemId(3)}));
  // The name Team matches both team collections, so the answer is an ambiguous error listing two
  // matches.
  EXPECT_EQ(ask({{"op", "list"}, {"collection", "Team"}})["error"]["code"], "ambiguous");
  EXPECT_EQ(ask({{"op", "list"}, {"collection", "Team"}})["error"]["matches"].size(), 2U);
  EXPECT_EQ(ask({{"op", "list"}, {"collection", "Nope"}})["error"]["code"], "not_found");
}

TEST_F(VaultAnswers, SearchesWithTermsAndTagsRankingTitleOverNotes) {
  const auto hits = [&](const std::string &query) { return ids(ask({{"op", "list"}, {"search", query}})); };
  // str hits Strom by its title and Wiki only through its notes, and the title match ranks first.
  EXPECT_EQ(hits("str"), (std::vector<std::string>{itemId(3), itemId(2)})) << "title before notes";
  EXPECT_EQ(hits("strasse"), std::vector<std::string>{itemId(2)}) << "folded: Straße";
  // Tags match regardless of case, and when several are given, all must be present.
  EXPECT_EQ(hits("#arbeit"), (std::vector<std::string>{itemId(2), itemId(3)}));
  EXPECT_EQ(hits("#Arbeit #geld"), std::vector<std::string>{itemId(3)});
  EXPECT_EQ(hits("#geld ada"), std::vector<std::string>{itemId(1)});
  // All terms must match, across title and collection name: team alone also matches Wiki, and
  // strom leaves only Strom.
  EXPECT_EQ(hits("team strom"), std::vector<std::string>{itemId(3)}) << "collection name and title";
  // A lone # normalizes to an empty tag and matches nothing.
  EXPECT_TRUE(hits("#").empty());
}

TEST_F(VaultAnswers, GetsOneEntryWithItsCodeOrSaysWhyNot) {
  // An entry is found by its title regardless of case.
  const SecretJson bank = ask({{"op", "get"}, {"entry", "bank"}});
  EXPECT_EQ(bank["entry"]["id"], itemId(1));
  EXPECT_EQ(bank["entry"]["record"]["username"], "ada");
  // A SHA1 secret with 6 digits yields a six-digit code.
  EXPECT_EQ(bank["entry"]["totp_code"]["code"].get<SecretString>().size(), 6U);
  EXPECT_EQ(bank["entry"]["totp_code"]["seconds_remaining"], 10); // 1,700,000,000 s is 20 s into its period
  // Wiki has no totp, so its answer has no totp_code member at all.
  EXPECT_FALSE(ask({{"op", "get"}, {"entry", "Wiki"}})["entry"].contains("totp_code"));
  EXPECT_EQ(ask({{"op", "get"}, {"entry", itemId(4)}})["error"]["code"], "damaged");
  EXPECT_EQ(ask({{"op", "get"}, {"entry", "Nope"}})["error"]["code"], "not_found");
  // A get request without an entry is a usage error.
  EXPECT_EQ(ask({{"op", "get"}})["error"]["code"], "usage");
}

} // namespace
} // namespace coffermaster::cli
