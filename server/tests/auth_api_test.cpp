// Sign-in, sessions, password change and recovery against the real server.
#include <gtest/gtest.h>

#include "api_client.h"
#include "app/server_config.h"
#include "raw_connection.h"
#include "storage/database.h"
#include "suite_server.h"
#include "test_database.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

// One server and one Alice for the whole suite. Tests that change her password or recover store
// the new identity back into s_alice, so later tests depend on running after them with her current
// credentials.
class AuthApi : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_server = std::make_unique<SuiteServer>();
    s_api = &s_server->api;
    s_alice = std::make_unique<TestIdentity>(TestIdentity::create("Alice", "alice@example.test", "first password"));
    const auto created = s_api->post("/setup", s_alice->setupBundle());
    ASSERT_EQ(created.status, 201) << created;
  }
  static void TearDownTestSuite() { s_server.reset(); }

  // Gives an empty string on refusal, so a test can assert a failed login with empty().
  static std::string login(const std::string &email, const std::string &authHash) {
    const auto answer = s_api->post("/auth/login", {{"email", email}, {"auth_hash", authHash}, {"device_name", "Test"}});
    return answer.status == 200 ? answer.body["token"].get<std::string>() : std::string();
  }

  static inline std::unique_ptr<SuiteServer> s_server;
  static inline ApiClient *s_api = nullptr;
  static inline std::unique_ptr<TestIdentity> s_alice;
};

TEST_F(AuthApi, PreloginLooksTheSameForKnownAndUnknownAddresses) {
  // The leading space and capitals must normalise to Alice's address.
  const auto known = s_api->post("/auth/prelogin", {{"email", " ALICE@example.test"}});
  ASSERT_EQ(known.status, 200) << known;
  EXPECT_EQ(known.body["salt"], toBase64Url(s_alice->salt));
  EXPECT_EQ(known.body["kdf"], minimumKdf());

  const auto unknown = s_api->post("/auth/prelogin", {{"email", "nobody@example.test"}});
  ASSERT_EQ(unknown.status, 200) << unknown;
  // An unknown address still gets a 16-byte salt, stable for that address and different for
  // another, in a reply of the same shape, so prelogin does not reveal which addresses exist.
  EXPECT_EQ(fromBase64Url(unknown.body["salt"]).size(), 16u);
  EXPECT_EQ(unknown.body["kdf"], minimumKdf());
  EXPECT_EQ(s_api->post("/auth/prelogin", {{"email", "nobody@example.test"}}).body, unknown.body);
  EXPECT_NE(s_api->post("/auth/prelogin", {{"email", "other@example.test"}}).body["salt"], unknown.body["salt"]);
  EXPECT_EQ(unknown.body.size(), known.body.size());
}

TEST_F(AuthApi, LoginAnswersAGrantOnlyForTheRightHash) {
  const auto granted = s_api->post("/auth/login", {{"email", "alice@example.test"},
                                                   {"auth_hash", s_alice->authHash()},
                                                   {"device_name", "Chrome auf Linux"}});
  ASSERT_EQ(granted.status, 200) << granted;
  EXPECT_EQ(fromBase64Url(granted.body["token"]).size(), 32u);
  EXPECT_EQ(granted.body["account"]["email"], "alice@example.test");

  // Right address with a random hash, and unknown address with Alice's real hash: both answer the
  // same code, so the reply does not say which part was wrong.
  for (const auto &[email, hash] : {std::pair{std::string("alice@example.test"), toBase64Url(randomBytes(32))},
                                    std::pair{std::string("nobody@example.test"), s_alice->authHash()}}) {
    const auto refused = s_api->post("/auth/login", {{"email", email}, {"auth_hash", hash}, {"device_name", "x"}});
    EXPECT_EQ(refused.status, 401) << refused;
    EXPECT_EQ(refused.code(), "invalid_credentials");
  }
}

TEST_F(AuthApi, EveryRequestWithoutAValidSessionIsUnauthenticated) {
  const std::string token = login("alice@example.test", s_alice->authHash());
  ASSERT_FALSE(token.empty());
  ASSERT_EQ(s_api->get("/account", token).status, 200);
  ASSERT_EQ(s_api->post("/auth/logout", nullptr, token).status, 204);
  // No token, a malformed token and a logged-out token are all refused the same way.
  for (const std::string &candidate : {std::string(), std::string("garbage"), token}) {
    const auto refused = s_api->get("/sync?since=0", candidate);
    EXPECT_EQ(refused.status, 401) << refused;
    EXPECT_EQ(refused.code(), "unauthenticated");
  }
}

TEST_F(AuthApi, ProfileChangesAreCheckedAndKept) {
  const std::string token = login("alice@example.test", s_alice->authHash());
  // The name is trimmed, the colour is upper-cased, and the theme keeps its default.
  const auto changed = s_api->patch("/account", {{"name", " Alice A. "}, {"color", "#3b82c4"}, {"language", "en"}}, token);
  ASSERT_EQ(changed.status, 200) << changed;
  EXPECT_EQ(changed.body["name"], "Alice A.");
  EXPECT_EQ(changed.body["color"], "#3B82C4");
  EXPECT_EQ(changed.body["language"], "en");
  EXPECT_EQ(changed.body["theme"], "petrol");

  // Both fields are invalid, so the whole patch is refused and the stored theme does not change.
  const auto refused = s_api->patch("/account", {{"theme", "pink"}, {"color", "blue"}}, token);
  ASSERT_EQ(refused.status, 422) << refused;
  EXPECT_EQ(refused.body["error"]["details"]["rules"]["theme"][0]["rule"], "in");
  EXPECT_TRUE(refused.body["error"]["details"]["fields"].contains("color"));
  EXPECT_EQ(s_api->get("/account", token).body["theme"], "petrol");
}

TEST_F(AuthApi, PasswordChangeKeepsThisSessionAndEndsTheOthers) {
  const std::string other = login("alice@example.test", s_alice->authHash());
  const std::string current = login("alice@example.test", s_alice->authHash());
  TestIdentity changed = *s_alice;
  json wrong = changed.changePassword("second password");
  // changePassword changes the copy's salt, so `changed` is reset from s_alice before the accepted
  // change below.
  wrong["current_auth_hash"] = toBase64Url(randomBytes(32));
  const auto refused = s_api->put("/account/password", wrong, current);
  EXPECT_EQ(refused.code(), "current_password_invalid") << refused;

  changed = *s_alice;
  const auto accepted = s_api->put("/account/password", changed.changePassword("second password"), current);
  ASSERT_EQ(accepted.status, 200) << accepted;
  EXPECT_EQ(accepted.body["salt"], toBase64Url(changed.salt));
  // The session that changed the password survives, the other one ends, and only the new hash logs
  // in.
  EXPECT_EQ(s_api->get("/account", current).status, 200);
  EXPECT_EQ(s_api->get("/account", other).status, 401);
  EXPECT_TRUE(login("alice@example.test", s_alice->authHash()).empty());
  EXPECT_FALSE(login("alice@example.test", changed.authHash()).empty());
  *s_alice = changed;
}

TEST_F(AuthApi, RecoveryWithTheRecoveryHashSetsANewPasswordAndEndsEverySession) {
  const std::string before = login("alice@example.test", s_alice->authHash());
  const auto wrongStart = s_api->post("/auth/recovery/start",
                                      {{"email", "alice@example.test"}, {"recovery_auth_hash", toBase64Url(randomBytes(32))}});
  // A wrong recovery hash is refused before any key material is handed out.
  EXPECT_EQ(wrongStart.status, 401) << wrongStart;
  EXPECT_EQ(wrongStart.code(), "invalid_recovery_key");

  const auto start = s_api->post("/auth/recovery/start",
                                 {{"email", "alice@example.test"}, {"recovery_auth_hash", s_alice->recoveryAuthHash()}});
  ASSERT_EQ(start.status, 200) << start;
  EXPECT_EQ(start.body["public_key"], toBase64Url(s_alice->publicKey));
  EXPECT_EQ(start.body["kdf_defaults"], minimumKdf());
  EXPECT_TRUE(start.body["recovery_encrypted_private_key"].is_object());

  TestIdentity recovered = *s_alice;
  // recover works on a copy; s_alice is replaced only once the server has accepted it.
  const auto complete = s_api->post("/auth/recovery/complete", recovered.recover("third password"));
  ASSERT_EQ(complete.status, 200) << complete;
  EXPECT_EQ(s_api->get("/account", complete.body["token"]).status, 200);
  // The new token works while every earlier session ends.
  EXPECT_EQ(s_api->get("/account", before).status, 401);
  EXPECT_FALSE(login("alice@example.test", recovered.authHash()).empty());
  *s_alice = recovered;
}

TEST_F(AuthApi, RecoveryWordsKeepTheirCreationTimeThroughPasswordChangeAndRecovery) {
  const std::string token = login("alice@example.test", s_alice->authHash());
  const auto account = s_api->get("/account", token);
  ASSERT_EQ(account.status, 200) << account;
  const json created = account.body["recovery_key_created_at"];
  ASSERT_TRUE(created.is_string()) << account;
  // Only the length of an ISO-8601 timestamp with milliseconds is compared, not its value.
  EXPECT_EQ(created.get<std::string>().size(), std::string("2025-12-16T10:02:03.000Z").size());

  TestIdentity changed = *s_alice;
  const auto afterChange = s_api->put("/account/password", changed.changePassword("fourth password"), token);
  ASSERT_EQ(afterChange.status, 200) << afterChange;
  EXPECT_EQ(afterChange.body["recovery_key_created_at"], created);
  *s_alice = changed;

  // A recovery re-seals the same words under the new password: they are no newer than before.
  TestIdentity recovered = *s_alice;
  // Its reply is not checked here; the previous test covers recovery start.
  s_api->post("/auth/recovery/start", {{"email", "alice@example.test"}, {"recovery_auth_hash", s_alice->recoveryAuthHash()}});
  const auto complete = s_api->post("/auth/recovery/complete", recovered.recover("fifth password"));
  ASSERT_EQ(complete.status, 200) << complete;
  EXPECT_EQ(complete.body["account"]["recovery_key_created_at"], created);
  *s_alice = recovered;
}

TEST_F(AuthApi, OldClientsAreToldToUpdateOnAnyEndpoint) {
  // Versions below the 2.0.0 minimum get 426 even on endpoints that need no session.
  const httplib::Headers old{{"X-Client-Version", "1.9.9"}, {"X-Client-Platform", "desktop"}};
  for (const char *path : {"/meta", "/setup/status"}) {
    const auto refused = s_api->send("GET", path, nullptr, {}, old);
    EXPECT_EQ(refused.status, 426) << refused;
    EXPECT_EQ(refused.code(), "client_update_required");
    EXPECT_EQ(refused.body["error"]["details"]["min_version"], "2.0.0");
  }
  const httplib::Headers current{{"X-Client-Version", "2.0.1"}, {"X-Client-Platform", "desktop"}};
  EXPECT_EQ(s_api->send("GET", "/meta", nullptr, {}, current).status, 200);
}

class AuthRateLimit : public ::testing::Test {
protected:
  void SetUp() override {
    // A fresh server per test with only three tries per e-mail address but a high limit per client
    // address.
    m_server = std::make_unique<SuiteServer>(
        json{{"rate_limit", {{"window_seconds", 600}, {"per_address", 1000}, {"per_email", 3}}}});
    m_owner = std::make_unique<TestIdentity>(TestIdentity::create("Olga", "olga@example.test", "owner password"));
    ASSERT_EQ(api().post("/setup", m_owner->setupBundle()).status, 201);
  }

  ApiClient &api() { return m_server->api; }
  /// POST from another client address (loopback is all of 127.0.0.0/8).
  RawAnswer postFrom(const std::string &address, const std::string &path, const json &body) {
    // Connects from the given loopback address, so the server sees a different client than api()
    // does.
    RawConnection connection(address, m_server->process.port());
    return connection.exchange(httpRequest("POST", "/api/v1" + path, body.dump()));
  }
  json loginBody(const std::string &email, const std::string &hash) {
    return {{"email", email}, {"auth_hash", hash}, {"device_name", "Test"}};
  }

  std::unique_ptr<SuiteServer> m_server;
  std::unique_ptr<TestIdentity> m_owner;
};

TEST_F(AuthRateLimit, NobodyElseCanLockTheOwnerOut) {
  const std::string wrong = toBase64Url(randomBytes(32));
  // Every spelling normalises to the owner's address; other clients send 120 requests at it.
  for (const char *spelling : {"olga@example.test", " OLGA@Example.test ", "Olga@example.test"}) {
    for (int i = 0; i < 10; ++i) {
      postFrom("127.0.0.5", "/auth/prelogin", {{"email", spelling}});
      postFrom("127.0.0.5", "/auth/login", {{"email", spelling}, {"auth_hash", "malformed"}});
      postFrom("127.0.0.6", "/auth/login", loginBody(spelling, wrong));
      postFrom("127.0.0.6", "/auth/recovery/start", {{"email", spelling}, {"recovery_auth_hash", wrong}});
    }
  }
  // The guessing client is now limited, yet the owner's own connection below still logs in and
  // starts recovery.
  EXPECT_EQ(postFrom("127.0.0.6", "/auth/login", loginBody("olga@example.test", wrong)).status, 429);

  const auto owner = api().post("/auth/login", loginBody("olga@example.test", m_owner->authHash()));
  EXPECT_EQ(owner.status, 200) << owner;
  const auto recovery = api().post("/auth/recovery/start", {{"email", "olga@example.test"},
                                                           {"recovery_auth_hash", m_owner->recoveryAuthHash()}});
  EXPECT_EQ(recovery.status, 200) << recovery;
}

TEST_F(AuthRateLimit, GuessingFromOneClientIsStoppedAndToldWhenToRetry) {
  const std::string wrong = toBase64Url(randomBytes(32));
  // Known and unknown addresses are limited alike, so the limit tells nothing about accounts.
  for (const std::string email : {"olga@example.test", "nobody@example.test"}) {
    // Three wrong guesses reach per_email; the fourth try is refused even with the right hash.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(api().post("/auth/login", loginBody(email, wrong)).code(), "invalid_credentials");
    const auto limited = api().post("/auth/login", loginBody(email, m_owner->authHash()));
    ASSERT_EQ(limited.status, 429) << email << ' ' << limited;
    EXPECT_EQ(limited.code(), "rate_limited");
    // The Retry-After header is required here and must agree with details.retry_after.
    const int retryAfter = std::stoi(limited.headers.find("Retry-After")->second);
    EXPECT_GT(retryAfter, 0);
    EXPECT_EQ(limited.body["error"]["details"]["retry_after"], retryAfter);
    // Looking up the salt is not a guess and stays open.
    EXPECT_EQ(api().post("/auth/prelogin", {{"email", email}}).status, 200);
  }
  // Recovery attempts are counted apart from logins: three more wrong ones still answer 401, and
  // the fourth is limited even with the right recovery hash.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(api().post("/auth/recovery/start", {{"email", "olga@example.test"}, {"recovery_auth_hash", wrong}}).status,
              401);
  }
  EXPECT_EQ(api().post("/auth/recovery/start", {{"email", "olga@example.test"},
                                               {"recovery_auth_hash", m_owner->recoveryAuthHash()}})
                .status,
            429);
}

TEST(AuthRateLimitPerAddress, EveryRequestOfAnAddressCounts) {
  SuiteServer server(json{{"rate_limit", {{"window_seconds", 600}, {"per_address", 3}, {"per_email", 100}}}});
  // These requests lack auth_hash and fail validation, yet each still counts toward the
  // per-address limit of three.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(server.api.post("/auth/login", {{"email", "eve@example.test"}}).status, 422);
  EXPECT_EQ(server.api.post("/auth/login", {{"email", "eve@example.test"}}).status, 429);
  // Another client address is not held up by eve's requests.
  RawConnection other("127.0.0.7", server.process.port());
  EXPECT_EQ(other.exchange(httpRequest("POST", "/api/v1/auth/login", R"({"email": "frank@example.test"})")).status, 422);
}

TEST(Sessions, EndAtTheirMaximumAgeHoweverBusy) {
  // Sessions live at most seven days on this server.
  SuiteServer server(json{{"session_max_days", 7}});
  TestIdentity owner = TestIdentity::create("Mia", "mia@example.test", "mia password");
  const auto created = server.api.post("/setup", owner.setupBundle());
  ASSERT_EQ(created.status, 201) << created;
  const std::string token = created.body["token"];
  ASSERT_EQ(server.api.get("/account", token).status, 200);
  {
    auto db = openTestDatabase(server.data());
    // Moves the session's creation back exactly seven days, to its maximum age; it then ends even
    // though it was just used.
    db.prepare("UPDATE sessions SET created_at = created_at - ?").bind(1, 7 * kDayMillis).run();
  }
  EXPECT_EQ(server.api.get("/account", token).code(), "unauthenticated");
}

} // namespace
} // namespace coffermaster::server
