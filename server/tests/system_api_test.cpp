// The real server binary on a loopback port, asked what a client asks first.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <coffermaster/page_policy.h>

#include "server_process.h"
#include "temp_dir.h"
#include "test_database.h"

namespace coffermaster::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using coffermaster::testing::ServerProcess;
using coffermaster::testing::TempDir;

// Runs the server binary with its data in var/ and a web root holding index.html and one asset,
// and speaks plain HTTP to it.
class SystemApi : public ::testing::Test {
protected:
  void SetUp() override {
    // Written before the start, because the server refuses a web root without a page (see
    // ServerStart).
    fs::create_directories(m_dir.path() / "page/assets");
    std::ofstream(m_dir.path() / "page/index.html") << "<html>page</html>";
    std::ofstream(m_dir.path() / "page/assets/app-1.js") << "console.log(1)";
    m_server = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--data", (m_dir.path() / "var").string(), "--web-root", (m_dir.path() / "page").string()});
    m_client = std::make_unique<httplib::Client>(m_server->host(), m_server->port());
  }

  // Every JSON answer must carry the UTF-8 JSON content type; the body is parsed without
  // exceptions, so malformed JSON gives a discarded value and failing checks instead of a throw.
  json getJson(const std::string &path, int expectedStatus) {
    auto res = m_client->Get(path.c_str());
    EXPECT_TRUE(res) << "transport error " << httplib::to_string(res.error());
    if (!res) return nullptr;
    EXPECT_EQ(res->status, expectedStatus) << path << ": " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    return json::parse(res->body, nullptr, false);
  }

  TempDir m_dir;
  std::unique_ptr<ServerProcess> m_server;
  std::unique_ptr<httplib::Client> m_client;
};

TEST_F(SystemApi, MetaAnnouncesVersionsAndClientPolicy) {
  const json meta = getJson("/api/v1/meta", 200);
  EXPECT_EQ(meta["server_version"], "2.0.1");
  EXPECT_EQ(meta["api_version"], "1");
  EXPECT_TRUE(meta.contains("release_notes_url"));
  for (const char *platform : {"desktop", "web"}) {
    EXPECT_TRUE(meta["clients"][platform]["latest_version"].is_string()) << platform;
    EXPECT_TRUE(meta["clients"][platform]["min_version"].is_string()) << platform;
  }
}

TEST_F(SystemApi, HealthReportsTheDatabaseAndTheDataFolderIsCreated) {
  const json health = getJson("/api/v1/health", 200);
  EXPECT_EQ(health["status"], "ok");
  EXPECT_EQ(health["database"], "ok");
  // The SQLite file exists exactly when the suite is not on PostgreSQL.
  EXPECT_NE(fs::exists(m_dir.path() / "var/coffermaster.sqlite3"), coffermaster::testing::onPostgres());
  if (!coffermaster::testing::onPostgres()) {
    // A -wal file beside it shows that write-ahead logging is on.
    EXPECT_TRUE(fs::exists(m_dir.path() / "var/coffermaster.sqlite3-wal"));
  }
  // The data folder is expected to be owner-only, mode 0700.
  EXPECT_EQ(fs::status(m_dir.path() / "var").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SystemApi, EveryFailureAnswersTheErrorEnvelope) {
  const json unknown = getJson("/api/v1/no-such-thing", 404);
  EXPECT_EQ(unknown["error"]["code"], "not_found");
  EXPECT_TRUE(unknown["error"]["message"].is_string());

  // A known path with an unsupported method is also answered with 404 not_found.
  auto wrongMethod = m_client->Post("/api/v1/meta", "{}", "application/json");
  ASSERT_TRUE(wrongMethod) << httplib::to_string(wrongMethod.error());
  EXPECT_EQ(wrongMethod->status, 404);
  EXPECT_EQ(json::parse(wrongMethod->body)["error"]["code"], "not_found");
}

TEST_F(SystemApi, ServesThePageWithHistoryFallbackAndItsSecurityPolicy) {
  for (const char *path : {"/", "/alle", "/einladung/abc", "/assets/missing.js"}) {
    auto res = m_client->Get(path);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->body, "<html>page</html>") << path;
    EXPECT_EQ(res->get_header_value("Content-Security-Policy"), kPageContentSecurityPolicy) << path;
  }
  auto asset = m_client->Get("/assets/app-1.js");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->body, "console.log(1)");
  EXPECT_EQ(asset->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(asset->get_header_value("Content-Security-Policy"), kPageContentSecurityPolicy);
}

TEST_F(SystemApi, AnswersPreflightsOnlyForTheShellsOrigin) {
  // The desktop shell's origin: the preflight answers 204 and echoes that origin.
  const httplib::Headers shell{{"Origin", "cmapp://localhost"}, {"Access-Control-Request-Method", "POST"}};
  auto allowed = m_client->Options("/api/v1/auth/login", shell);
  ASSERT_TRUE(allowed) << httplib::to_string(allowed.error());
  EXPECT_EQ(allowed->status, 204);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "cmapp://localhost");
  const auto allowedHeaders = allowed->get_header_value("Access-Control-Allow-Headers");
  for (const char *header : {"Authorization", "Content-Type", "X-Client-Version", "X-Client-Platform"}) {
    EXPECT_NE(allowedHeaders.find(header), std::string::npos) << header;
  }

  // Any other origin is refused with 403 and gets no allow-origin header.
  const httplib::Headers stranger{{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "POST"}};
  auto refused = m_client->Options("/api/v1/auth/login", stranger);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  EXPECT_FALSE(refused->has_header("Access-Control-Allow-Origin"));
}

TEST_F(SystemApi, AnswersFromBelowTheRoutesAreReadableCrossOrigin) {
  const httplib::Headers shell{{"Origin", "cmapp://localhost"}};
  // Over the library's limit for the request line: refused before the headers are read.
  auto tooLong = m_client->Get("/api/v1/invitations/" + std::string(10'000, 'a'), shell);
  ASSERT_TRUE(tooLong) << httplib::to_string(tooLong.error());
  EXPECT_EQ(tooLong->status, 414);
  // The Origin header was never read, so the only origin this answer can allow is the wildcard.
  EXPECT_EQ(tooLong->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(json::parse(tooLong->body)["error"]["code"], "uri_too_long") << tooLong->body;

  auto unknown = m_client->Get("/api/v1/no-such-route", shell);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  // Once past routing, the shell's origin is echoed even on an error.
  EXPECT_EQ(unknown->get_header_value("Access-Control-Allow-Origin"), "cmapp://localhost");

  // A stranger whose headers were read learns nothing new: no header for it.
  auto stranger = m_client->Get("/api/v1/no-such-route", {{"Origin", "https://evil.example"}});
  ASSERT_TRUE(stranger);
  EXPECT_FALSE(stranger->has_header("Access-Control-Allow-Origin"));
}

TEST_F(SystemApi, LogsOneLinePerRequestWithoutQueryOrToken) {
  ASSERT_TRUE(m_client->Get("/api/v1/meta?secret=abc"));
  ASSERT_TRUE(m_client->Get("/einladung/tok3n-value"));
  // SIGTERM ends the server so its whole output can be read; the result is a wait status, read
  // with WIFEXITED and WEXITSTATUS.
  const int status = m_server->stop(SIGTERM);
  const std::string log = m_server->output();
  EXPECT_NE(log.find("GET /api/v1/meta 200"), std::string::npos) << log;
  // The invitation token in the path is logged as "…", and the query string is left out.
  EXPECT_NE(log.find("GET /einladung/… 200"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  EXPECT_EQ(log.find("tok3n"), std::string::npos) << log;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(log.find("stopped"), std::string::npos) << log;
}

TEST(ServerStart, RefusesAWebRootWithoutPageAndSaysWhy) {
  TempDir dir;
  // The web root holds no index.html, so the server is expected to fail to start and ServerProcess
  // to throw.
  EXPECT_THROW(ServerProcess({"--data", (dir.path() / "var").string(), "--web-root", dir.path().string()}),
               std::runtime_error);
}

} // namespace
} // namespace coffermaster::server
