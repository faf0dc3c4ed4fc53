/*
 * Tests how Vault applies sync answers built with SyncAnswer and what it then reports: collections
 * and their kinds, listed entries with their titles and order, damage codes, the revision, and
 * lookups through findEntries and findCollections. Each test gets a fresh identity, a vault built
 * from a copy of it and two random collection keys. The first apply of a test passes true, and
 * later ones pass false with a rising revision.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/vault_fixture.h"
#include "vault/entry_lookup.h"
#include "vault/vault.h"

namespace coffermaster::cli {
namespace {

using testing::entryRecord;
using testing::SyncAnswer;

const std::string kPersonal = "c0000000-0000-4000-8000-000000000001";
const std::string kTeam = "c0000000-0000-4000-8000-000000000002";
const std::string kPending = "c0000000-0000-4000-8000-000000000003";

// Appends the decimal n to a fixed prefix, so itemId(3) ends in 3 and has the same length as the
// ids above. The tests use only 1 to 5; an n of 10 or more would make the id one character longer.
std::string itemId(int n) { return "a0000000-0000-4000-8000-00000000000" + std::to_string(n); }

std::vector<std::string> titles(const Vault &vault) {
  std::vector<std::string> result;
  // Items without a listing show as <id>, so items that did not open still appear in the vault's
  // order.
  for (const VaultItem *item : vault.entries()) result.emplace_back(item->listing ? view(item->listing->title) : "<" + item->id + ">");
  return result;
}

class VaultFromSync : public ::testing::Test {
protected:
  // identity is declared before vault, so it is built first and copyOf can read it. The fixture
  // keeps its own Identity for building answers.
  VaultFromSync() : identity(testing::newIdentity()), vault(copyOf(identity)) {}

  static Identity copyOf(const Identity &original) { return {original.userId, original.publicKey, original.privateKey}; }

  SyncAnswer answer(std::int64_t revision = 1) { return SyncAnswer(identity, revision); }

  Identity identity;
  Vault vault;
  SecretBytes personalKey = testing::randomKey();
  SecretBytes teamKey = testing::randomKey();
};

TEST_F(VaultFromSync, OpensCollectionsAndItemsAndKeepsWhatDoesNotOpenAsDamaged) {
  vault.apply(answer()
                  .collection(kPersonal, personalKey, "Privat", true)
                  .collection(kTeam, teamKey, "Team")
                  .pendingCollection(kPending)
                  .item(itemId(1), kPersonal, personalKey, entryRecord("Bank", {{"updated_at", "2026-03-01T00:00:00.000Z"}}))
                  .item(itemId(2), kTeam, teamKey, entryRecord("Mail", {{"updated_at", "2026-04-01T00:00:00.000Z"}, {"username", "ada"}}))
                  .misplacedItem(itemId(3), kTeam, teamKey)
                  .item(itemId(4), kTeam, personalKey, entryRecord("Wrong key"))
                  .item(itemId(5), kPending, teamKey, entryRecord("No key yet"))
                  .json(),
              true);
  EXPECT_EQ(vault.collection(kPersonal)->kind, CollectionKind::Ok);
  EXPECT_EQ(std::string(view(vault.collection(kTeam)->name)), "Team");
  EXPECT_EQ(vault.collection(kPending)->kind, CollectionKind::Pending);
  // The expected order puts Mail, whose updated_at is later, before Bank. The three items that did
  // not open follow by id: item 3 is misplaced, item 4 is sealed with the personal key inside the
  // team collection, and item 5 sits in the pending collection.
  EXPECT_EQ(titles(vault), (std::vector<std::string>{"Mail", "Bank", "<" + itemId(3) + ">", "<" + itemId(4) + ">", "<" + itemId(5) + ">"}));
  // A misplaced item is kept, with DecryptFailed as its damage, rather than dropped.
  EXPECT_EQ(vault.item(itemId(3))->damage, CryptoErrorCode::DecryptFailed);
  EXPECT_EQ(std::string(view(*vault.item(itemId(2))->listing->username)), "ada");
  // openRecord decrypts the full record, and its title is read as a SecretString.
  EXPECT_EQ(std::string(view(vault.openRecord(*vault.item(itemId(1)))["title"].get_ref<const SecretString &>())), "Bank");
}

TEST_F(VaultFromSync, AppliesChangesRemovalsAndANewKey) {
  vault.apply(answer()
                  .collection(kPersonal, personalKey, "Privat", true)
                  .collection(kTeam, teamKey, "Team")
                  .item(itemId(1), kPersonal, personalKey, entryRecord("Bank"))
                  .item(itemId(2), kTeam, teamKey, entryRecord("Mail"))
                  .item(itemId(3), kTeam, teamKey, entryRecord("Wiki"))
                  .json(),
              true);
  // Revision 2 tombstones item 1 and resends item 2 with a new title; item 3 is not mentioned and
  // stays.
  vault.apply(answer(2).tombstone(itemId(1), kPersonal).item(itemId(2), kTeam, teamKey, entryRecord("Mail (new)"), 2).json(), false);
  EXPECT_EQ(titles(vault), (std::vector<std::string>{"Mail (new)", "Wiki"}));
  EXPECT_EQ(vault.revision(), 2);

  // A rotation elsewhere: the collection arrives with a new key and its items re-sealed, in full.
  const SecretBytes rotated = testing::randomKey();
  // After fullCollection, the team collection holds only what this answer sends, so item 2 goes
  // and item 3 opens under the rotated key.
  vault.apply(answer(3).collection(kTeam, rotated, "Team").fullCollection(kTeam).item(itemId(3), kTeam, rotated, entryRecord("Wiki")).json(),
              false);
  EXPECT_EQ(titles(vault), (std::vector<std::string>{"Wiki"}));
  EXPECT_TRUE(vault.item(itemId(3))->listing.has_value());

  // Removing the collection drops it together with every item it held.
  vault.apply(answer(4).removedCollection(kTeam).json(), false);
  EXPECT_EQ(vault.collection(kTeam), nullptr);
  EXPECT_TRUE(vault.entries().empty());
}

TEST_F(VaultFromSync, ReopensHeldItemsWhenTheirCollectionsKeyChanges) {
  vault.apply(answer().collection(kTeam, teamKey, "Team").item(itemId(1), kTeam, teamKey, entryRecord("Mail")).json(), true);
  // Access ended on the server's side: the collection turns pending and what it holds no longer opens.
  vault.apply(answer(2).pendingCollection(kTeam).json(), false);
  // Item 1 is not resent, yet it turns damaged: held items are reopened against the pending
  // collection, which has no key.
  EXPECT_EQ(vault.item(itemId(1))->damage, CryptoErrorCode::DecryptFailed);
}

TEST_F(VaultFromSync, FindsEntriesByIdExactTitleOrFoldedTitleAndReportsEveryMatch) {
  vault.apply(answer()
                  .collection(kPersonal, personalKey, "Privat", true)
                  .collection(kTeam, teamKey, "Team")
                  .item(itemId(1), kPersonal, personalKey, entryRecord("GitHub"))
                  .item(itemId(2), kPersonal, personalKey, entryRecord("Mail"))
                  .item(itemId(3), kTeam, teamKey, entryRecord("Mail"))
                  .item(itemId(4), kTeam, teamKey, entryRecord("Stra\xC3\x9F" "e"))
                  .item(itemId(5), kTeam, teamKey, entryRecord("github"))
                  .json(),
              true);
  // The ids are sorted because the test does not rely on the order findEntries returns.
  const auto ids = [&](std::string_view reference) {
    std::vector<std::string> found;
    for (const VaultItem *item : findEntries(vault, reference)) found.push_back(item->id);
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(ids(itemId(2)), std::vector<std::string>{itemId(2)});
  // An exact title match wins, so item 5, whose title differs only in case, is not reported with
  // it.
  EXPECT_EQ(ids("GitHub"), std::vector<std::string>{itemId(1)});
  // With no exact match, the folded comparison applies and reports both spellings.
  EXPECT_EQ(ids("GITHUB"), (std::vector<std::string>{itemId(1), itemId(5)}));
  EXPECT_EQ(ids("Mail"), (std::vector<std::string>{itemId(2), itemId(3)}));
  // Folding matches the title of item 4, written with UTF-8 escapes, to strasse.
  EXPECT_EQ(ids("strasse"), std::vector<std::string>{itemId(4)});
  EXPECT_TRUE(ids("Nothing").empty());
  // A collection is found by its name in another case as well as by its id.
  EXPECT_EQ(findCollections(vault, "team").size(), 1U);
  EXPECT_EQ(findCollections(vault, kPersonal).front()->id, kPersonal);
}

} // namespace
} // namespace coffermaster::cli
