// The server is killed with SIGKILL in the middle of a burst of writes: after a restart every
// write it acknowledged is there and the database is intact. On PostgreSQL, the restarted server
// finds every acknowledged write in the database the killed one wrote to.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <set>
#include <thread>

#include "api_client.h"
#include "server_process.h"
#include "storage/database.h"
#include "temp_dir.h"
#include "test_database.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

constexpr int kWriters = 4;
constexpr std::size_t kAcknowledgedBeforeKill = 120;

TEST(CrashSafety, AcknowledgedWritesSurviveAKillInTheMiddleOfABurst) {
  TempDir dir;
  const std::vector<std::string> args{"--data", (dir.path() / "var").string(), "--config",
                                      writeTestConfig(dir.path().string())};
  auto server = std::make_unique<ServerProcess>(args);
  const TestIdentity alice = TestIdentity::create("Alice", "alice@example.test", "alice password");
  const std::string token = ApiClient(server->host(), server->port()).post("/setup", alice.setupBundle()).body["token"];
  const std::string collection = alice.personalCollectionId;

  std::mutex mutex;
  std::condition_variable progress;
  std::set<std::string> acknowledged;
  std::atomic<bool> stopping = false;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, host = server->host(), port = server->port()] {
      ApiClient api(host, port);
      while (!stopping) {
        const std::string id = newUuid();
        const auto answer = api.post("/collections/" + collection + "/items",
                                     {{"id", id}, {"key_version", 1},
                                      {"encrypted_payload", seal(alice.personalCollectionKey, std::string(512, 'p'),
                                                                 itemLabel(id, collection))}},
                                     token);
        if (answer.status == 0) return; // the server is gone
        if (answer.status != 201) continue;
        std::lock_guard lock(mutex);
        acknowledged.insert(id);
        progress.notify_all();
      }
    });
  }
  {
    std::unique_lock lock(mutex);
    progress.wait(lock, [&] { return acknowledged.size() >= kAcknowledgedBeforeKill; });
  }
  server->stop(SIGKILL);
  stopping = true;
  for (auto &writer : writers) writer.join();

  server = std::make_unique<ServerProcess>(args);
  ApiClient api(server->host(), server->port());
  const std::string fresh =
      api.post("/auth/login", {{"email", alice.email}, {"auth_hash", alice.authHash()}}).body["token"];
  const auto all = api.get("/sync?since=0", fresh);
  ASSERT_EQ(all.status, 200) << all;
  std::set<std::string> stored;
  for (const auto &item : all.body["items"]) stored.insert(item["id"]);
  for (const auto &id : acknowledged) EXPECT_TRUE(stored.contains(id)) << "lost acknowledged write " << id;
  server->stop(SIGTERM);

  if (onPostgres()) return; // the database is PostgreSQL's to keep intact: the server was killed, not it
  auto db = openTestDatabase(dir.path() / "var");
  auto check = db.prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check.step());
  EXPECT_EQ(check.columnText(0), "ok");
}

} // namespace
} // namespace coffermaster::server
