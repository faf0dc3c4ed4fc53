/*
 * Starts the agent and hands it its keys. In the parent, startAgent makes a socket pair and forks,
 * and the child re-executes this program as `__agent 3` with its end of the pair on descriptor 3.
 * The parent then sends one handoff message and waits for one reply. On the other side,
 * runAgentProcess reads that message, detaches, loads the vault with a full sync, binds the agent
 * socket, replies ready and closes the handoff before serving. Any failure before the ready reply
 * goes back as an error answer, which throwIfError turns into a CliFailure for `unlock`.
 */
#include "agent/agent_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "agent/agent.h"
#include "agent/unix_socket.h"
#include "api/api_client.h"
#include "api/server_failure.h"
#include "commands/exit_codes.h"
#include "crypto/base64url.h"
#include "session/user_folders.h"
#include "vault/vault_answers.h"

namespace coffermaster::cli {

namespace {

// The first descriptor after the standard streams. The "3" passed to execv in becomeAgent must
// name the same number.
constexpr int kHandoffFd = 3;

std::int64_t millisOf(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// A missing field yields an empty text rather than an exception.
std::string textOf(const SecretJson &object, const char *name) {
  const SecretString value = object.value(name, SecretString());
  return std::string(view(value));
}

/// In the forked child, until exec: only async-signal-safe calls.
[[noreturn]] void becomeAgent(const CliEnvironment &environment, int handoff) {
  // If /dev/null cannot be opened, the standard streams are left as they were.
  const int devNull = ::open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
  }
  // The pair was made with SOCK_CLOEXEC, so the handoff descriptor would vanish at execv. When it
  // already is 3, only its flag is cleared. Otherwise dup2 makes an inheritable copy at 3, and the
  // original closes on exec. close_range then drops every descriptor above 3.
  if (handoff == kHandoffFd) {
    ::fcntl(kHandoffFd, F_SETFD, 0);
  } else {
    ::dup2(handoff, kHandoffFd); // the copy does not close on exec
  }
  ::close_range(kHandoffFd + 1, ~0U, 0);
  // Writable arrays, because execv takes char pointers. The command word matches kAgentCommand,
  // and "3" is kHandoffFd.
  char name[] = "coffermaster-cli";
  char command[] = "__agent";
  char fd[] = "3";
  char *arguments[] = {name, command, fd, nullptr};
  ::execv(environment.executable.c_str(), arguments);
  ::_exit(127);
}

// Uses the field names that runAgentProcess reads back. The keys are base64url text, and the
// deadline is milliseconds since the epoch.
SecretJson handoffMessage(const Session &session, const Identity &identity, Clock::time_point deadline) {
  SecretJson message = SecretJson::object();
  message["session"] = {{"server", secretString(session.server)},
                        {"email", secretString(session.email)},
                        {"user_id", secretString(session.userId)},
                        {"token", secretString(session.token)}};
  message["public_key"] = encodeSecretBase64Url(identity.publicKey);
  message["private_key"] = encodeSecretBase64Url(identity.privateKey);
  message["deadline"] = millisOf(deadline);
  return message;
}

/// The process may not be dumped or traced by other processes of the user, and leaves the
/// terminal's session so that closing the terminal does not end it.
void detach() {
  ::setsid();
  if (::chdir("/") != 0) {
    // nothing depends on the working folder; staying where it was only keeps that folder busy
  }
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace

void startAgent(const CliEnvironment &environment, const Session &session, const Identity &identity, std::chrono::seconds lifetime) {
  int ends[2];
  // Both ends are close-on-exec, so the child keeps only the copy it makes at descriptor 3.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw CliFailure(ExitCode::Failed, "Cannot start the agent.");
  Socket parentEnd(ends[0]);
  Socket childEnd(ends[1]);
  const pid_t child = ::fork();
  if (child < 0) throw CliFailure(ExitCode::Failed, "Cannot start the agent.");
  if (child == 0) becomeAgent(environment, childEnd.fd());
  // The parent closes its copy of the child's end. If the child dies before replying,
  // receiveMessage then sees end of file, fails to parse and becomes "did not start", instead of
  // waiting forever.
  childEnd = Socket();
  SecretJson reply;
  try {
    sendMessage(parentEnd, handoffMessage(session, identity, Clock::now() + lifetime));
    reply = receiveMessage(parentEnd);
  } catch (const SocketError &) {
    throw CliFailure(ExitCode::Failed, "The agent did not start.");
  }
  // The reply is either {"ready": true} or the agent's error answer with its own reason.
  throwIfError(reply);
}

int runAgentProcess(const CliEnvironment &environment, int handoffFd) {
  // The Socket owns the descriptor from here. It closes when handoff is reassigned below or on
  // return.
  Socket handoff(handoffFd);
  detach();
  SecretJson message;
  try {
    message = receiveMessage(handoff);
  } catch (const SocketError &) {
    return 1;
  }
  const SecretJson &sessionFields = message["session"];
  const Session session{textOf(sessionFields, "server"), textOf(sessionFields, "email"), textOf(sessionFields, "user_id"),
                        textOf(sessionFields, "token")};
  // A missing deadline becomes the epoch. That is already past, so serve returns at once.
  const Clock::time_point deadline{std::chrono::milliseconds(message.value("deadline", std::int64_t{0}))};
  const auto reply = [&](const SecretJson &answer) {
    try {
      sendMessage(handoff, answer);
    } catch (const SocketError &) {
      // the starting command went away; the agent still serves or ends as decided
    }
  };
  try {
    Identity identity{session.userId, decodeBase64Url(view(message["public_key"].get_ref<const SecretString &>()), 32),
                      decodeBase64Url(view(message["private_key"].get_ref<const SecretString &>()), 32)};
    // Drops the message, which holds the token and the encoded keys, as soon as they are decoded.
    message = nullptr;
    // Shared, because the sync callback given to the Agent keeps its own copy of the pointer.
    auto api = std::make_shared<ApiClient>(session.server, session.token);
    Vault vault(std::move(identity));
    try {
      // A full sync before listening means a rejected session or an unreachable server is reported
      // to `unlock`, rather than leaving an agent that cannot answer.
      vault.apply(api->sync(0), true);
    } catch (const std::exception &) {
      const FailureDescription failure = describeServerFailure(std::current_exception(), session.server);
      reply(errorAnswer(failure.code, failure.message));
      return 1;
    }
    ensurePrivateFolder(environment.runtimeFolder);
    const auto path = agentSocketPath(environment);
    const Socket listening = listenAt(path);
    // Records the inode and device of the file just bound, for the ownership check after serving.
    struct stat bound {};
    ::stat(path.c_str(), &bound);
    // Ready is sent only once the socket listens, so commands started after `unlock` returns can
    // connect.
    reply({{"ready", true}});
    handoff = Socket();
    Agent agent(session, std::move(vault), [api](std::int64_t since) { return api->sync(since); }, deadline);
    agent.serve(listening);
    // A newer agent may have taken the path over meanwhile; only our own socket file goes.
    struct stat now {};
    // Unlinks only when the path still names the same inode on the same device as the one bound.
    if (::stat(path.c_str(), &now) == 0 && now.st_ino == bound.st_ino && now.st_dev == bound.st_dev) ::unlink(path.c_str());
    return 0;
  } catch (const std::exception &error) {
    reply(errorAnswer("failed", std::string("The agent could not start: ") + error.what()));
    return 1;
  }
}

} // namespace coffermaster::cli
