/*
 * Answers vault requests for reading commands, preferring a running agent and otherwise opening
 * the vault in this process. ask tries the agent only while no local vault exists and the agent
 * has not yet failed. After that, every request goes to localVault, which unlocks the account with
 * the master password, applies sync(0) and keeps the result for later calls. Error answers from
 * either source become exceptions through throwIfError.
 */
#include "commands/vault_access.h"

#include "agent/agent_client.h"
#include "agent/unix_socket.h"
#include "api/api_client.h"
#include "commands/account_unlock.h"
#include "commands/exit_codes.h"
#include "vault/vault_answers.h"

namespace coffermaster::cli {

Session requireSession(const CliEnvironment &environment) {
  auto session = loadSession(environment.configFolder);
  if (!session) throw CliFailure(ExitCode::NotSignedIn, "Not signed in. Sign in with: coffermaster-cli login --server URL --email ADDRESS");
  return std::move(*session);
}

VaultAccess::VaultAccess(const CliEnvironment &environment, Session session, bool passwordFromStdin)
    : m_environment(environment), m_session(std::move(session)), m_passwordFromStdin(passwordFromStdin) {}

Vault &VaultAccess::localVault() {
  // The vault is opened at most once per VaultAccess, so the password is asked for only on the
  // first local request.
  if (m_vault) return *m_vault;
  ApiClient api(m_session.server, m_session.token);
  const SecretString password = obtainPassword(m_environment, m_session.email, m_passwordFromStdin, ExitCode::Locked,
                                               "unlock first (coffermaster-cli unlock) or pass --password-stdin.");
  Vault vault(unlockAccount(api, m_session, password));
  try {
    vault.apply(api.sync(0), true);
  } catch (const std::exception &) {
    // Failures while syncing or applying the result are rethrown through throwServerFailure
    // together with the server address.
    throwServerFailure(std::current_exception(), m_session.server);
  }
  // Stored only after the sync succeeded, so a failed attempt leaves m_vault empty and the next
  // call tries again from the start.
  m_vault.emplace(std::move(vault));
  return *m_vault;
}

SecretJson VaultAccess::ask(SecretJson request) {
  // Once m_agentGone is set or a local vault exists, the agent is never asked again by this
  // object.
  if (!m_vault && !m_agentGone) {
    try {
      if (auto answer = askAgent(agentSocketPath(m_environment), m_session, request)) {
        throwIfError(*answer);
        return std::move(*answer);
      }
    } catch (const SocketError &) {
      // an agent that is ending or broken: this command opens the vault itself
    }
    // Reached when askAgent gives no answer or its socket fails; later requests then skip the
    // agent.
    m_agentGone = true;
  }
  SecretJson answer = answerVaultRequest(localVault(), request, unixMillisNow());
  throwIfError(answer);
  return answer;
}

} // namespace coffermaster::cli
