#pragma once
// Starting the agent. `unlock` derives the keys and checks the password itself, then starts this
// program again as the agent (a fresh process image that inherits no copies of anything) and hands
// it the session and the key pair over a socket pair, never through arguments, the environment or
// a file. The agent detaches (its own session, standard streams on /dev/null, no core dumps, not
// traceable), loads the vault, listens, and only then reports that it is ready.
//
//   startAgent(environment, session, identity, std::chrono::minutes(10));   // CliFailure on failure

#include <chrono>

#include "commands/cli_environment.h"
#include "crypto/account_keys.h"
#include "session/session_file.h"

namespace coffermaster::cli {

inline constexpr const char *kAgentCommand = "__agent";

/// Returns once the agent listens. CliFailure with the agent's own reason when it could not start.
void startAgent(const CliEnvironment &environment, const Session &session, const Identity &identity,
                std::chrono::seconds lifetime);

/// The agent's main(): `coffermaster-cli __agent <handoff fd>`. Returns the exit status.
int runAgentProcess(const CliEnvironment &environment, int handoffFd);

} // namespace coffermaster::cli
