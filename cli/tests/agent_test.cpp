/*
 * Tests the agent that holds an opened vault and answers one session's requests over a Unix
 * socket. Each test builds a vault from a revision-5 sync answer with one personal collection and
 * a "Bank" entry, then drives an Agent either directly through answer() or through serve() on a
 * socket from listenAt. The checks cover the socket's mode, that later syncs ask only from the
 * held revision, how sign-out, network and forgotten-cursor errors end or keep the agent, its
 * deadline, and that another user's connection gets no answer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "agent/agent.h"
#include "agent/agent_client.h"
#include "api/api_client.h"
#include "support/temp_folder.h"
#include "support/vault_fixture.h"

namespace coffermaster::cli {
namespace {

const std::string kPersonal = "c0000000-0000-4000-8000-000000000001";
const std::string kBank = "a0000000-0000-4000-8000-000000000001";

class AgentTest : public ::testing::Test {
protected:
  AgentTest() : identity(testing::newIdentity()) {}

  // Collection and item are sealed with the fixture's one key, so the item's listing opens and get
  // finds Bank by its title.
  Vault openedVault() {
    Vault vault(Identity{identity.userId, identity.publicKey, identity.privateKey});
    vault.apply(testing::SyncAnswer(identity, 5)
                    .collection(kPersonal, key, "Privat", true)
                    .item(kBank, kPersonal, key, testing::entryRecord("Bank", {{"password", "geheim"}}))
                    .json(),
                true);
    return vault;
  }

  /// An agent whose server has nothing new, recording the revisions it is asked from.
  Agent agent(Clock::time_point deadline = Clock::now() + std::chrono::minutes(1)) {
    // The sync callback reports nothing new at revision 5 and records each revision it is asked
    // from, so a test can see that the agent syncs from what it holds.
    return Agent(session, openedVault(), [this](std::int64_t since) {
      asked.push_back(since);
      return testing::SyncAnswer(identity, 5).json();
    }, deadline);
  }

  // Passes the plain JSON through its text into SecretJson, then adds the session member that ties
  // each request to a server and user.
  SecretJson request(const nlohmann::json &fields) {
    SecretJson message = SecretJson::parse(fields.dump());
    message["session"] = {{"server", secretString(session.server)}, {"user_id", secretString(session.userId)}};
    return message;
  }

  testing::TempFolder temp;
  Identity identity;
  SecretBytes key = testing::randomKey();
  Session session{"https://vault.example.org", "ada@example.org", identity.userId, "token"};
  std::vector<std::int64_t> asked;
};

TEST_F(AgentTest, AnswersItsUserOverAPrivateSocketUntilStopped) {
  Agent running = agent();
  const auto path = temp.path() / "agent.sock";
  const Socket listening = listenAt(path);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // listenAt leaves the socket readable and writable by its owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0600);
  std::thread server([&] { running.serve(listening); });

  const auto answer = askAgent(path, session, {{"op", "get"}, {"entry", "Bank"}});
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["entry"]["record"]["password"], "geheim");
  // One request caused exactly one sync, from the held revision 5 rather than 0.
  EXPECT_EQ(asked, std::vector<std::int64_t>{5}) << "asks the server only for what changed";
  const Session other{"https://other.example.org", "bob@example.org", "u-2", "t"};
  // askAgent gives no answer when the agent behind the socket belongs to another server and user.
  EXPECT_FALSE(askAgent(path, other, {{"op", "get"}, {"entry", "Bank"}})) << "an agent of another session is no agent";

  EXPECT_TRUE(stopAgent(path));
  server.join();
  EXPECT_TRUE(running.finished());
}

TEST_F(AgentTest, EndsWithTheSessionAndStartsOverWhenTheServerForgotTheCursor) {
  std::vector<std::int64_t> since;
  // Each sync except a full one (since 0) throws the given failure, so each test sees how the
  // agent reacts to one kind of error.
  const auto answers = [&](std::exception_ptr failure) {
    return Agent(session, openedVault(), [&, failure](std::int64_t revision) -> nlohmann::json {
      since.push_back(revision);
      if (failure && revision != 0) std::rethrow_exception(failure);
      return testing::SyncAnswer(identity, 7).json();
    }, Clock::now() + std::chrono::minutes(1));
  };
  // A 401 ends the agent: the answer says not_signed_in and finished() turns true, while the
  // network error below only reports unreachable and keeps it running.
  Agent ended = answers(std::make_exception_ptr(ApiError("unauthenticated", 401, "expired", std::nullopt)));
  EXPECT_EQ(ended.answer(request({{"op", "list"}}))["error"]["code"], "not_signed_in");
  EXPECT_TRUE(ended.finished());

  Agent offline = answers(std::make_exception_ptr(NetworkError("refused")));
  EXPECT_EQ(offline.answer(request({{"op", "list"}}))["error"]["code"], "unreachable");
  EXPECT_FALSE(offline.finished());

  since.clear();
  // sync_cursor_invalid makes the agent ask again from 0, and the empty full answer replaces the
  // Bank entry it held.
  Agent forgotten = answers(std::make_exception_ptr(ApiError("sync_cursor_invalid", 409, "too old", std::nullopt)));
  const SecretJson listed = forgotten.answer(request({{"op", "list"}}));
  EXPECT_EQ(since, (std::vector<std::int64_t>{5, 0}));
  EXPECT_TRUE(listed["entries"].empty()) << "the full answer replaced what was held";
}

TEST_F(AgentTest, StopsServingAtItsDeadline) {
  Agent expired = agent(Clock::now() - std::chrono::seconds(1));
  const Socket listening = listenAt(temp.path() / "agent.sock");
  expired.serve(listening); // returns at once instead of waiting for a connection
  // Past the deadline, status reports 0 seconds left rather than a negative count.
  EXPECT_EQ(expired.answer(request({{"op", "status"}}))["status"]["seconds_left"], 0);
}

TEST_F(AgentTest, ClosesConnectionsOfOtherUsersUnanswered) {
  // Switching the child to another user needs root, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "a second user needs root";
  Agent running = agent();
  const auto path = temp.path() / "agent.sock";
  const Socket listening = listenAt(path);
  // Even with the folder and the socket opened up by mistake, another user gets nothing.
  ::chmod(temp.path().c_str(), 0777);
  ::chmod(path.c_str(), 0777);
  std::thread server([&] { running.serve(listening); });

  // Prepared before the fork: the child of a threaded process only makes system calls.
  const std::string message = std::string(view(request({{"op", "get"}, {"entry", "Bank"}}).dump())) + "\n";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
  const pid_t child = ::fork();
  if (child == 0) {
    // Group before user: once the uid is dropped, setgid would no longer be permitted.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) ::_exit(11);
    // MSG_NOSIGNAL turns a write on a closed socket into an error return instead of a SIGPIPE that
    // would kill the child and hide its exit code.
    if (::send(fd, message.data(), message.size(), MSG_NOSIGNAL) < 0) ::_exit(0); // already closed: refused
    char buffer[64];
    ::_exit(::read(fd, buffer, sizeof(buffer)) > 0 ? 12 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not switch user, 11: could not connect, 12: got an answer";

  // stopAgent ends serve, so the server thread can be joined.
  EXPECT_TRUE(stopAgent(path));
  server.join();
}

} // namespace
} // namespace coffermaster::cli
