#include "agent/agent.h"

#include <array>
#include <csignal>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "api/api_client.h"
#include "api/server_failure.h"
#include "vault/vault_answers.h"

namespace coffermaster::cli {

namespace {

volatile std::sig_atomic_t g_terminate = 0;

void onTerminate(int) { g_terminate = 1; }

/// While serving, SIGTERM, SIGINT and SIGHUP end the agent through its normal exit, which wipes
/// the keys; poll() is interrupted rather than restarted. The previous handlers come back after.
class TerminationSignals {
public:
  TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &m_previous[i]);
  }
  ~TerminationSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &m_previous[i], nullptr);
  }
  TerminationSignals(const TerminationSignals &) = delete;
  TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
  static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
  std::array<struct sigaction, 3> m_previous{};
};

std::int64_t millisOf(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace

Agent::Agent(Session session, Vault vault, SyncSource sync, Clock::time_point deadline)
    : m_session(std::move(session)), m_vault(std::move(vault)), m_sync(std::move(sync)), m_deadline(deadline) {}

std::optional<SecretJson> Agent::refresh() {
  try {
    try {
      m_vault.apply(m_sync(m_vault.revision()), false);
    } catch (const ApiError &error) {
      if (error.code() != "sync_cursor_invalid") throw;
      m_vault.apply(m_sync(0), true); // the server forgot that far back: start over
    }
    return std::nullopt;
  } catch (const std::exception &) {
    const FailureDescription failure = describeServerFailure(std::current_exception(), m_session.server);
    if (failure.code == "not_signed_in") m_finished = true;
    return errorAnswer(failure.code, failure.message);
  }
}

SecretJson Agent::answer(const SecretJson &request) {
  const auto op = request.value("op", SecretString());
  // Any command of this user may end the agent (login and logout do, whatever session it holds).
  if (op == "stop") {
    m_finished = true;
    return {{"stopped", true}};
  }
  const auto session = request.value("session", SecretJson::object());
  if (view(session.value("server", SecretString())) != m_session.server ||
      view(session.value("user_id", SecretString())) != m_session.userId) {
    return errorAnswer("other_session", "The running agent belongs to another session.");
  }
  if (op == "status") {
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(m_deadline - Clock::now()).count();
    SecretJson status = {{"server", secretString(m_session.server)},
                         {"email", secretString(m_session.email)},
                         {"user_id", secretString(m_session.userId)},
                         {"expires_at", millisOf(m_deadline)},
                         {"seconds_left", std::max<std::int64_t>(0, left)}};
    return {{"status", std::move(status)}};
  }
  if (auto failed = refresh()) return std::move(*failed);
  return answerVaultRequest(m_vault, request, millisOf(Clock::now()));
}

void Agent::serve(const Socket &listening) {
  const TerminationSignals signals;
  while (!m_finished && g_terminate == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd waiting{listening.fd(), POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<std::int64_t>(left, 60'000)));
    if (ready <= 0) continue; // time passed, or a signal: the loop condition decides
    Socket connection(::accept4(listening.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection) continue;
    try {
      if (peerUid(connection) != ::geteuid()) continue; // closed unanswered
      setReceiveTimeout(connection, std::chrono::seconds(5));
      const SecretJson request = receiveMessage(connection);
      SecretJson reply;
      try {
        reply = answer(request);
      } catch (const std::exception &) {
        reply = errorAnswer("failed", "The agent could not answer this request.");
      }
      sendMessage(connection, reply);
    } catch (const SocketError &) {
      // a client that went away or sent nothing readable; the next one is served
    }
  }
}

} // namespace coffermaster::cli
