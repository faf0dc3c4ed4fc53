#pragma once
// Where a reading command gets its answers: from the agent when one runs for this session,
// otherwise from the vault opened in this process (which asks for the master password once and
// forgets the keys when the command ends).
//
//   VaultAccess vault(environment, requireSession(environment), passwordFromStdin);
//   SecretJson answer = vault.ask({{"op", "get"}, {"entry", "GitHub"}});   // CliFailure for errors

#include <optional>

#include "commands/cli_environment.h"
#include "session/session_file.h"
#include "vault/vault.h"

namespace coffermaster::cli {

/// The stored session; CliFailure(NotSignedIn) when there is none.
Session requireSession(const CliEnvironment &environment);

class VaultAccess {
public:
  VaultAccess(const CliEnvironment &environment, Session session, bool passwordFromStdin);

  /// The answer to a vault request (vault/vault_answers.h); error answers are thrown as CliFailure.
  SecretJson ask(SecretJson request);

private:
  Vault &localVault();

  const CliEnvironment &m_environment;
  Session m_session;
  bool m_passwordFromStdin;
  bool m_agentGone = false;
  std::optional<Vault> m_vault;
};

} // namespace coffermaster::cli
