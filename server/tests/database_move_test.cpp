// Moving a server from SQLite to PostgreSQL with `coffermaster-server migrate`, and the secret
// that ties a database to its server.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "api_client.h"
#include "server_process.h"
#include "temp_dir.h"
#include "test_database.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;
namespace fs = std::filesystem;

// exitCode stays -1 when popen fails or when the command does not end by a normal exit, for
// example when a signal kills it; output collects stdout and stderr in one string.
struct CommandResult {
  int exitCode = -1;
  std::string output;
};

// Every argument, and the binary path, goes into single quotes, so a temp path with spaces stays
// one shell word.
CommandResult runServerCommand(const std::vector<std::string> &args) {
  std::string command = std::string("'") + COFFERMASTER_SERVER_BINARY + "'";
  for (const auto &arg : args) command += " '" + arg + "'";
  // Merging stderr into the pipe lets tests search the command's error messages in result.output.
  command += " 2>&1";
  CommandResult result;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, count);
  // pclose returns a wait status rather than the exit code; WIFEXITED and WEXITSTATUS decode it.
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class DatabaseMove : public ::testing::Test {
protected:
  // Each call writes a config under the temp dir and points --data at the same var directory, so a
  // later server in the same test finds the earlier server's database and server.secret.
  std::vector<std::string> serveArgs() const {
    return {"--data", (m_dir.path() / "var").string(), "--config", writeTestConfig(m_dir.path().string())};
  }

  TempDir m_dir;
  TestIdentity m_alice = TestIdentity::create("Alice", "alice@example.test", "alice password");
};

TEST_F(DatabaseMove, MigrateCarriesSessionsRevisionsAndItemsIntoAnEmptyPostgresDatabase) {
  // The migrate target is a database on the test PostgreSQL cluster, so without it there is
  // nowhere to copy to.
  if (!onPostgres()) GTEST_SKIP() << "needs the suites' PostgreSQL cluster";
  std::string token;
  json before;
  {
    // This server is started without --database; the file it writes under var is read later as the
    // migrate source.
    ServerProcess sqlite(serveArgs(), false);
    ApiClient api(sqlite.host(), sqlite.port());
    token = api.post("/setup", m_alice.setupBundle()).body["token"];
    const std::string collection = m_alice.personalCollectionId;
    for (int i = 0; i < 3; ++i) {
      const std::string id = newUuid();
      ASSERT_EQ(api.post("/collections/" + collection + "/items",
                         {{"id", id}, {"key_version", 1},
                          {"encrypted_payload", seal(m_alice.personalCollectionKey, "entry", itemLabel(id, collection))}},
                         token)
                    .status,
                201);
    }
    before = api.get("/sync?since=0", token).body;
    // The server is stopped before migrate reads its SQLite file.
    sqlite.stop(SIGTERM);
  }
  // The target is named after its own temp path and must start empty; the second migrate below
  // relies on that.
  const std::string target = testDatabaseUrl(m_dir.path() / "target");
  const std::string source = (m_dir.path() / "var/coffermaster.sqlite3").string();
  const auto moved = runServerCommand({"migrate", "--from", source, "--to", target});
  ASSERT_EQ(moved.exitCode, 0) << moved.output;
  // Three items were posted above, so the items table copies as exactly 3 rows.
  EXPECT_NE(moved.output.find("copied items: 3 rows"), std::string::npos) << moved.output;

  // The lambda is called at once, so the server gets the same arguments plus --database pointing
  // at the migrated target.
  ServerProcess postgres([&] {
    auto args = serveArgs();
    args.insert(args.end(), {"--database", target});
    return args;
  }());
  ApiClient api(postgres.host(), postgres.port());
  // The revision from the last sync on SQLite becomes the cursor: a sync from it should find
  // nothing newer on PostgreSQL.
  const std::int64_t cursor = before["revision"];
  const auto unchanged = api.get("/sync?since=" + std::to_string(cursor), token);
  ASSERT_EQ(unchanged.status, 200) << "the session and the cursor carry over: " << unchanged;
  EXPECT_TRUE(unchanged.body["items"].empty());
  EXPECT_EQ(unchanged.body["revision"], cursor);
  // A full sync must equal the SQLite snapshot byte for byte, items and revision alike.
  EXPECT_EQ(api.get("/sync?since=0", token).body, before);
  const auto login = api.post("/auth/login", {{"email", m_alice.email}, {"auth_hash", m_alice.authHash()}});
  EXPECT_EQ(login.status, 200) << login;

  // A second copy into the same, no longer empty, database is refused and writes nothing.
  const auto again = runServerCommand({"migrate", "--from", source, "--to", target});
  // Exit code 1 marks the refusal, and the sync afterwards shows nothing in the target changed.
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("not empty"), std::string::npos) << again.output;
  // A fragment of a PostgreSQL connection string must not appear in the error output.
  EXPECT_EQ(again.output.find("user=postgres"), std::string::npos) << "the address stays out of messages";
  EXPECT_EQ(api.get("/sync?since=0", token).body, before);
}

TEST_F(DatabaseMove, MigrateRefusesAMissingSourceOrSecret) {
  // No file exists at this source path, so the refusal comes before any attempt at the nowhere
  // target.
  const auto missing = runServerCommand({"migrate", "--from", (m_dir.path() / "none.sqlite3").string(), "--to",
                                         "postgresql:///nowhere"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("is not a file"), std::string::npos) << missing.output;
  // A zero-byte file with no server ever run beside it: the source exists but nothing provides its
  // server secret.
  std::ofstream(m_dir.path() / "lone.sqlite3") << "";
  const auto noSecret = runServerCommand({"migrate", "--from", (m_dir.path() / "lone.sqlite3").string(), "--to",
                                          "postgresql:///nowhere"});
  EXPECT_EQ(noSecret.exitCode, 1);
  EXPECT_NE(noSecret.output.find("secret"), std::string::npos) << noSecret.output;
}

TEST_F(DatabaseMove, AServerWithAnotherSecretIsRefusedByTheDatabase) {
  {
    // Starting and stopping a server once creates var with its database and its server.secret.
    ServerProcess first(serveArgs());
    first.stop(SIGTERM);
  }
  const fs::path secret = m_dir.path() / "var/server.secret";
  fs::remove(secret);
  // Replacing the secret with 32 'x' bytes gives the second server a different secret than the one
  // the database was created with.
  std::ofstream(secret) << std::string(32, 'x');
  // The file is made owner read/write only, the permissions a secret file keeps.
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  try {
    // ServerProcess throws std::runtime_error when the server does not start; reaching FAIL means
    // it did start.
    ServerProcess second(serveArgs());
    FAIL() << "a server with another secret started";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find("another server secret"), std::string::npos) << e.what();
  }
}

} // namespace
} // namespace coffermaster::server
