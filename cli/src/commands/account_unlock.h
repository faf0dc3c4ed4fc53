#pragma once
// Getting from the master password to the account's key pair, the part every command shares
// that has no agent to ask: the account record from the server, the password, Argon2id with the
// account's own parameters, and the private key opened and checked against the public key.

#include <string>

#include "api/api_client.h"
#include "commands/cli_environment.h"
#include "commands/exit_codes.h"
#include "crypto/account_keys.h"
#include "session/session_file.h"

namespace coffermaster::cli {

/// Reads the password from --password-stdin or the terminal; without either, a CliFailure with
/// `withoutTerminal` (Locked for reading commands, Usage for login and unlock).
SecretString obtainPassword(const CliEnvironment &environment, const std::string &email, bool fromStdin, ExitCode withoutTerminal,
                            const std::string &hint);

/// CliFailure: WrongPassword, NotSignedIn (session ended), Unreachable, Failed.
Identity unlockAccount(ApiClient &api, const Session &session, const SecretString &password);

/// Throws the CliFailure that a failed server request (ApiError, NetworkError) stands for.
[[noreturn]] void throwServerFailure(const std::exception_ptr &failure, const std::string &server);

} // namespace coffermaster::cli
