#pragma once
// The agent that `unlock` leaves running: it holds the account's key pair and the opened vault in
// locked memory until its deadline (10 minutes by default), a `lock`, a `logout`, a signal, or the
// end of the session, and answers the other commands over the user-only socket. Before each
// answer it asks the server only for what changed since its last look.
//
// Requests besides the vault's (vault/vault_answers.h):
//   {"op": "status"}  ->  {"status": {"server", "email", "user_id", "expires_at", "seconds_left"}}
//   {"op": "stop"}    ->  {"stopped": true}, then the keys are wiped and the process ends
// Every other request names the session it is meant for ({"session": {"server", "user_id"}}); an
// agent of another session answers "other_session".

#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "agent/unix_socket.h"
#include "session/session_file.h"
#include "vault/vault.h"

namespace coffermaster::cli {

/// GET /sync?since=<revision>; throws ApiError or NetworkError as the API client does.
using SyncSource = std::function<nlohmann::json(std::int64_t since)>;
using Clock = std::chrono::system_clock;

class Agent {
public:
  Agent(Session session, Vault vault, SyncSource sync, Clock::time_point deadline);

  /// Answers one request; sets `finished` when the agent must end (stop, expiry, session over).
  SecretJson answer(const SecretJson &request);
  bool finished() const { return m_finished; }
  Clock::time_point deadline() const { return m_deadline; }

  /// Serves connections on `listening` until finished, the deadline, or a termination signal. A
  /// connection from another user is closed unanswered.
  void serve(const Socket &listening);

private:
  std::optional<SecretJson> refresh();

  Session m_session;
  Vault m_vault;
  SyncSource m_sync;
  Clock::time_point m_deadline;
  bool m_finished = false;
};

} // namespace coffermaster::cli
