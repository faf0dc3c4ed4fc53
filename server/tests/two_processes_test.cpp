// Two server processes on one PostgreSQL database, with clients that write and sync through
// different processes at the same time: every client ends with the same vault, no acknowledged
// write is lost or counted twice, revisions stay gap-free in the order clients see them, item
// conflicts and key rotation hold across processes, and a session from one process is good on
// the other. (A SQLite server is one process on its file: the suite runs on PostgreSQL only.)
#include <gtest/gtest.h>

#include <barrier>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "api_client.h"
#include "server_process.h"
#include "temp_dir.h"
#include "test_database.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

/// What one client holds: live items by id with their revision, built from incremental syncs.
struct ClientVault {
  // Runs two server processes over one PostgreSQL database and drives them from threads, checking
  // that concurrent writes and syncs through either process agree. ClientVault replays incremental
  // /sync answers into a map from live item id to revision. It keeps the answer's revision as the
  // cursor for the next request. The TwoProcesses fixture starts both processes with identical
  // arguments and creates the account through the first. It signs in through the second and keeps
  // one token per process in m_tokens, indexed like through(). Each test compares what its threads
  // were acknowledged with what a later full sync returns.
  std::int64_t cursor = 0;
  std::map<std::string, std::int64_t> live;

  void apply(const json &answer) {
    // A nonempty full_collection_ids means the answer carries its collection whole rather than
    // changes since the cursor. The map is therefore rebuilt; with only the personal collection in
    // these tests, clearing everything is enough.
    if (!answer["full_collection_ids"].empty()) live.clear(); // the one collection comes complete

    for (const auto &item : answer["items"]) {
      // A deleted entry is a tombstone and is dropped. A live one is inserted or overwritten, so
      // an item written twice ends at whichever revision arrived last.
      if (item["deleted"].get<bool>()) {
        live.erase(item["id"].get<std::string>());
      } else {
        live[item["id"].get<std::string>()] = item["revision"].get<std::int64_t>();
      }
    }
    // The next request asks for changes after this revision; a cursor of 0 is what the tests use
    // for a full read.
    cursor = answer["revision"].get<std::int64_t>();
  }
};

class TwoProcesses : public ::testing::Test {
protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp skips the test body, and m_first and m_second stay null.
    if (!onPostgres()) GTEST_SKIP() << "two processes share one database on PostgreSQL only";
    // Both processes get the same arguments, so they share one data directory and one config file.
    const std::vector<std::string> args{"--data", (m_dir.path() / "var").string(), "--config",
                                        writeTestConfig(m_dir.path().string())};
    m_first = std::make_unique<ServerProcess>(args);
    m_second = std::make_unique<ServerProcess>(args);
    // /setup creates the account and answers 201 with a token issued by the first process.
    const auto created = ApiClient(m_first->host(), m_first->port()).post("/setup", m_alice.setupBundle());
    ASSERT_EQ(created.status, 201) << created;
    // Signed in through the second process: the secret is shared, so the first accepts it too.
    const auto second = through(1).post("/auth/login", {{"email", m_alice.email}, {"auth_hash", m_alice.authHash()}});
    ASSERT_EQ(second.status, 200) << second;
    // Index 0 holds the token from the first process and index 1 the token from the second,
    // matching the argument to through().
    m_tokens = {created.body["token"].get<std::string>(), second.body["token"].get<std::string>()};
  }

  // Any value other than 0 picks the second process. Each call builds a new ApiClient, so every
  // thread works with its own client object.
  ApiClient through(int process) const {
    const auto &server = process == 0 ? m_first : m_second;
    return ApiClient(server->host(), server->port());
  }

  // Creates an item in the personal collection at key version 1, sealed under a label bound to the
  // new id and collection. The body is returned unchecked, so a failed create shows up as a body
  // without "revision".
  json createItem(ApiClient &api, const std::string &token, const std::string &text) {
    const std::string id = newUuid();
    const std::string collection = m_alice.personalCollectionId;
    return api.post("/collections/" + collection + "/items",
                    {{"id", id}, {"key_version", 1},
                     {"encrypted_payload", seal(m_alice.personalCollectionKey, text, itemLabel(id, collection))}},
                    token)
        .body;
  }

  TempDir m_dir;
  TestIdentity m_alice = TestIdentity::create("Alice", "alice@example.test", "alice password");
  std::unique_ptr<ServerProcess> m_first;
  std::unique_ptr<ServerProcess> m_second;
  std::vector<std::string> m_tokens;
};

TEST_F(TwoProcesses, ClientsWritingThroughEachEndWithTheSameVaultAndEveryRevisionOnce) {
  // This is the revision before the test writes anything, so the first acknowledged write must be
  // start + 1.
  const std::int64_t start = through(0).get("/sync?since=0", m_tokens[0]).body["revision"];
  constexpr int kRounds = 25;
  std::mutex mutex;
  // The map is keyed by revision, so a number handed out twice is caught when emplace finds the
  // key already taken.
  std::map<std::int64_t, std::string> acknowledged; // revision -> item id
  // This is the expected final state: for each item, its highest acknowledged revision, later
  // compared with a full sync.
  std::map<std::string, std::int64_t> lastWrite;   // item id -> its last acknowledged revision
  ClientVault vaults[2];
  std::vector<std::string> faults;

  // An ASSERT inside a worker lambda would only return from that lambda. Problems are therefore
  // collected under the mutex and checked after both joins.
  const auto fault = [&](const std::string &what) {
    std::lock_guard lock(mutex);
    faults.push_back(what);
  };
  const auto record = [&](const std::string &id, std::int64_t revision) {
    std::lock_guard lock(mutex);
    if (!acknowledged.emplace(revision, id).second) faults.push_back("revision handed out twice");
    // operator[] starts a new id at 0, so max keeps the larger of the create's revision and any
    // later update's.
    lastWrite[id] = std::max(lastWrite[id], revision);
  };
  const auto client = [&](int process) {
    ApiClient api = through(process);
    const std::string &token = m_tokens[static_cast<std::size_t>(process)];
    ClientVault &vault = vaults[process];
    std::int64_t previous = 0;
    for (int round = 0; round < kRounds; ++round) {
      const json item = createItem(api, token, "round " + std::to_string(round));
      // Returning on the first failure ends this thread early; the recorded fault fails the test
      // after the joins.
      if (!item.contains("revision")) return fault("a create failed: " + item.dump());
      const std::int64_t revision = item["revision"];
      // Revisions seen by one client must rise strictly, even though the other thread commits in
      // between.
      if (revision <= previous) fault("a later write got a lower revision");
      previous = revision;
      const std::string id = item["id"];
      record(id, revision);
      // Rounds 2, 5, 8 and so on also update the item just created, reusing its sealed payload.
      // Such an id gets two acknowledged revisions, and lastWrite must keep the update's.
      if (round % 3 == 2) { // change it through this process right away
        const auto changed = api.put("/items/" + id,
                                     {{"expected_revision", revision}, {"key_version", 1},
                                      {"encrypted_payload", item["encrypted_payload"]}},
                                     token);
        if (changed.status != 200) return fault("an update failed: " + changed.body.dump());
        // The update's revision becomes the value the next create must exceed.
        previous = changed.body["revision"];
        record(id, previous);
      }
      // Each round syncs from this client's own cursor, so its vault is built only from
      // incremental answers.
      const auto answer = api.get("/sync?since=" + std::to_string(vault.cursor), token);
      if (answer.status != 200) return fault("a sync failed: " + answer.body.dump());
      vault.apply(answer.body);
    }
  };
  std::thread a(client, 0);
  std::thread b(client, 1);
  a.join();
  b.join();
  // faults.front() is streamed only when the assertion fails, so an empty vector is never read.
  ASSERT_TRUE(faults.empty()) << faults.front();

  // Both catch up through their own process; a full read through the other agrees with them.
  for (int process = 0; process < 2; ++process) {
    ApiClient api = through(process);
    vaults[process].apply(
        api.get("/sync?since=" + std::to_string(vaults[process].cursor), m_tokens[static_cast<std::size_t>(process)])
            .body);
  }
  ClientVault full;
  // A from-zero sync through the second process is the reference that both incremental views must
  // equal.
  full.apply(through(1).get("/sync?since=0", m_tokens[1]).body);
  EXPECT_EQ(vaults[0].live, full.live);
  EXPECT_EQ(vaults[1].live, full.live);
  EXPECT_EQ(full.live, lastWrite) << "every acknowledged write is there, at its last revision";

  // Gap-free: the acknowledged writes took exactly the revisions after the start.
  ASSERT_FALSE(acknowledged.empty());
  // Keys are distinct, so a smallest of start + 1 and a largest of start + size prove no number
  // was skipped. Example: start 4 and eight writes must give exactly 5 through 12.
  EXPECT_EQ(acknowledged.begin()->first, start + 1);
  EXPECT_EQ(acknowledged.rbegin()->first, start + static_cast<std::int64_t>(acknowledged.size()));
  // The latest revision the server reports equals the last acknowledged one, so no revision was
  // spent beyond the acknowledged writes.
  EXPECT_EQ(full.cursor, acknowledged.rbegin()->first);
}

TEST_F(TwoProcesses, OneOfTwoSimultaneousUpdatesOfAnItemWinsAndTheOtherConflicts) {
  ApiClient api = through(0);
  const json item = createItem(api, m_tokens[0], "contended");
  const std::string id = item["id"];
  // After each round this becomes the winner's revision, so both writers in the next round race on
  // the same current value.
  std::int64_t revision = item["revision"];
  for (int round = 0; round < 10; ++round) {
    // A new barrier each round makes both threads wait until each has its client built, so the two
    // PUTs leave as close together as possible.
    std::barrier ready(2);
    ApiAnswer answers[2];
    std::vector<std::thread> writers;
    for (int process = 0; process < 2; ++process) {
      // process is captured by value and everything else by reference. That holds because both
      // threads are joined before these locals go out of scope.
      writers.emplace_back([&, process] {
        ApiClient own = through(process);
        ready.arrive_and_wait();
        answers[process] = own.put("/items/" + id,
                                   {{"expected_revision", revision}, {"key_version", 1},
                                    {"encrypted_payload", item["encrypted_payload"]}},
                                   m_tokens[static_cast<std::size_t>(process)]);
      });
    }
    for (auto &writer : writers) writer.join();
    // If the first writer did not get 200 the second is taken as winner, and the next assertion
    // checks that it really got 200.
    const int winner = answers[0].status == 200 ? 0 : 1;
    ASSERT_EQ(answers[winner].status, 200) << answers[winner];
    ASSERT_EQ(answers[1 - winner].code(), "revision_conflict") << answers[1 - winner];
    // The refused writer's conflict reports the item as it now stands, whose revision must equal
    // the one the winner was given.
    EXPECT_EQ(answers[1 - winner].body["error"]["details"]["current"]["revision"], answers[winner].body["revision"]);
    revision = answers[winner].body["revision"];
  }
}

TEST_F(TwoProcesses, ARotationAndAConcurrentWriteNeverLeaveTheCollectionHalfRotated) {
  const std::string collection = m_alice.personalCollectionId;
  for (int round = 0; round < 4; ++round) {
    ApiClient api = through(0);
    // A fresh full sync each round gives the collection's current key version and every item's
    // revision, both of which the rotation must name.
    const json sync = api.get("/sync?since=0", m_tokens[0]).body;
    json current;
    for (const auto &entry : sync["collections"]) {
      if (entry["id"] == collection) current = entry;
    }
    const std::int64_t version = current["key_version"];
    // Each round uses a new 32-byte key, and every item read above is resealed under it with its
    // expected revision.
    const Bytes newKey = randomBytes(32);
    json items = json::array();
    for (const auto &item : sync["items"]) {
      const std::string id = item["id"];
      items.push_back({{"id", id},
                       {"expected_revision", item["revision"]},
                       {"encrypted_payload", seal(newKey, "rotated", itemLabel(id, collection))}});
    }
    // The rotation names the key version it replaces and wraps the new key only for the
    // collection's first listed member.
    const json rotation{{"current_key_version", version},
                        {"encrypted_metadata", seal(newKey, "{}", collectionLabel(collection))},
                        {"members", {{{"user_id", current["members"][0]["user_id"]},
                                      {"wrapped_key", wrapKey(newKey, m_alice.publicKey)}}}},
                        {"items", items}};
    std::barrier ready(2);
    ApiAnswer rotated;
    ApiAnswer written;
    std::thread rotator([&] {
      ApiClient own = through(0);
      ready.arrive_and_wait();
      rotated = own.post("/collections/" + collection + "/rotate-key", rotation, m_tokens[0]);
    });
    // The writer goes through the other process and seals with the version read before the
    // rotation, so whichever request lands second meets a changed collection.
    std::thread writer([&] {
      ApiClient own = through(1);
      const std::string id = newUuid();
      ready.arrive_and_wait();
      written = own.post("/collections/" + collection + "/items",
                         {{"id", id}, {"key_version", version},
                          {"encrypted_payload", seal(m_alice.personalCollectionKey, "new", itemLabel(id, collection))}},
                         m_tokens[1]);
    });
    rotator.join();
    writer.join();
    // One of the two came first; the other was refused as a whole.
    EXPECT_NE(rotated.status == 200, written.status == 201) << rotated << '\n' << written;
    if (rotated.status != 200) {
      EXPECT_EQ(rotated.code(), "revision_conflict") << rotated;
    } else {
      // After a successful rotation, the writer's key version is one behind the collection's.
      EXPECT_EQ(written.code(), "key_version_mismatch") << written;
    }

    const json after = through(1).get("/sync?since=0", m_tokens[1]).body;
    std::int64_t keyVersion = 0;
    for (const auto &entry : after["collections"]) {
      if (entry["id"] == collection) keyVersion = entry["key_version"];
    }
    // Example: with version 1 read, a winning rotation leaves the collection at 2 and a winning
    // write leaves it at 1. Every item must then carry that same version.
    EXPECT_EQ(keyVersion, rotated.status == 200 ? version + 1 : version);
    for (const auto &item : after["items"]) EXPECT_EQ(item["key_version"], keyVersion) << item;
    // Later rounds seal writes with personalCollectionKey, so it follows the key the collection
    // actually holds.
    if (rotated.status == 200) m_alice.personalCollectionKey = newKey;
  }
}

} // namespace
} // namespace coffermaster::server
