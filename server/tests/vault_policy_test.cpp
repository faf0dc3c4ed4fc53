// Configured policy: a restore after the restore window, a session after its idle period, the
// body limit and the browser origins besides the shell's.
#include <gtest/gtest.h>

#include "api_client.h"
#include "suite_server.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;


// Each test starts its own SuiteServer with one policy overridden in the config JSON and checks
// the refusal that setting causes. A restore window of 0 days makes a restore right after deletion
// answer restore_expired. An idle period of 0 days makes a fresh /setup token answer 401 on its
// first use. A 2048-byte body limit with one extra allowed origin refuses an oversized prelogin
// with 413. That origin's preflight gets 204 and is echoed in Access-Control-Allow-Origin, while
// another origin's preflight gets 403.
TEST(VaultPolicy, RestoreAfterTheWindowIsExpired) {
  SuiteServer server(json{{"restore_window_days", 0}});
  ApiClient *api = &server.api;
  const TestIdentity alice = TestIdentity::create("Alice", "alice@example.test", "alice password");
  const json grant = api->post("/setup", alice.setupBundle()).body;
  const std::string token = grant["token"];
  const std::string collection = alice.personalCollectionId;
  const std::string id = newUuid();
  const auto item = api->post("/collections/" + collection + "/items",
                              {{"id", id}, {"key_version", 1},
                               {"encrypted_payload", seal(alice.personalCollectionKey, "x", itemLabel(id, collection))}},
                              token);
  ASSERT_EQ(item.status, 201) << item;
  // The delete must succeed first, so the restore below can only fail because of the window.
  ASSERT_EQ(api->del("/items/" + id + "?expected_revision=" + item.body["revision"].dump(), token).status, 200);
  const auto late = api->post("/collections/" + collection + "/items/" + id + "/restore", nullptr, token);
  EXPECT_EQ(late.code(), "restore_expired") << late;
}

TEST(VaultPolicy, ASessionIdleForItsPeriodIsOver) {
  SuiteServer server(json{{"session_idle_days", 0}});
  ApiClient *api = &server.api;
  const TestIdentity alice = TestIdentity::create("Alice", "alice@example.test", "alice password");
  const json grant = api->post("/setup", alice.setupBundle()).body;
  const auto answer = api->get("/account", grant["token"]);
  EXPECT_EQ(answer.status, 401) << answer;
  EXPECT_EQ(answer.code(), "unauthenticated");
}

TEST(VaultPolicy, BodiesBeyondTheLimitAndForeignOriginsAreRefused) {
  SuiteServer server(json{{"max_body_bytes", 2048}, {"allowed_origins", {"https://vault.example"}}});
  ApiClient &api = server.api;
  // The email alone is 4096 characters, so the body exceeds the 2048-byte limit.
  const auto large = api.post("/auth/prelogin", {{"email", std::string(4096, 'a') + "@example.test"}});
  EXPECT_EQ(large.status, 413) << large;
  EXPECT_EQ(large.code(), "payload_too_large");

  const httplib::Headers configured{{"Origin", "https://vault.example"}, {"Access-Control-Request-Method", "PUT"}};
  // A preflight carries both Origin and Access-Control-Request-Method, and the path names no real
  // item.
  const auto preflight = api.send("OPTIONS", "/items/x", nullptr, {}, configured);
  EXPECT_EQ(preflight.status, 204) << preflight;
  const auto simple = api.send("GET", "/setup/status", nullptr, {}, {{"Origin", "https://vault.example"}});
  EXPECT_EQ(simple.headers.find("Access-Control-Allow-Origin")->second, "https://vault.example");
  const auto foreign = api.send("OPTIONS", "/items/x", nullptr, {}, {{"Origin", "https://other.example"}});
  EXPECT_EQ(foreign.status, 403) << foreign;
}

} // namespace
} // namespace coffermaster::server
