// Configured periods: a restore after the restore window and a session after its idle period.
#include <gtest/gtest.h>

#include "api_client.h"
#include "server_process.h"
#include "temp_dir.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

json startWithSetup(TempDir &dir, const json &config, std::unique_ptr<ServerProcess> &server,
                    std::unique_ptr<ApiClient> &api, const TestIdentity &identity) {
  server = std::make_unique<ServerProcess>(std::vector<std::string>{
      "--data", (dir.path() / "var").string(), "--config", writeTestConfig(dir.path().string(), config)});
  api = std::make_unique<ApiClient>(server->host(), server->port());
  return api->post("/setup", identity.setupBundle()).body;
}

TEST(VaultPolicy, RestoreAfterTheWindowIsExpired) {
  TempDir dir;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<ApiClient> api;
  const TestIdentity alice = TestIdentity::create("Alice", "alice@example.test", "alice password");
  const json grant = startWithSetup(dir, {{"restore_window_days", 0}}, server, api, alice);
  const std::string token = grant["token"];
  const std::string collection = alice.personalCollectionId;
  const std::string id = newUuid();
  const auto item = api->post("/collections/" + collection + "/items",
                              {{"id", id}, {"key_version", 1},
                               {"encrypted_payload", seal(alice.personalCollectionKey, "x", itemLabel(id, collection))}},
                              token);
  ASSERT_EQ(item.status, 201) << item;
  ASSERT_EQ(api->del("/items/" + id + "?expected_revision=" + item.body["revision"].dump(), token).status, 200);
  const auto late = api->post("/collections/" + collection + "/items/" + id + "/restore", nullptr, token);
  EXPECT_EQ(late.code(), "restore_expired") << late;
}

TEST(VaultPolicy, ASessionIdleForItsPeriodIsOver) {
  TempDir dir;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<ApiClient> api;
  const TestIdentity alice = TestIdentity::create("Alice", "alice@example.test", "alice password");
  const json grant = startWithSetup(dir, {{"session_idle_days", 0}}, server, api, alice);
  const auto answer = api->get("/account", grant["token"]);
  EXPECT_EQ(answer.status, 401) << answer;
  EXPECT_EQ(answer.code(), "unauthenticated");
}

} // namespace
} // namespace coffermaster::server
