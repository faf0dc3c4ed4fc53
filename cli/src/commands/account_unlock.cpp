/*
 * Helpers for commands that unlock without the agent. obtainPassword picks the password source.
 * unlockAccount fetches the account record, derives the keys and opens the identity.
 * throwServerFailure turns server errors into a CliFailure through describeServerFailure and
 * exitCodeNamed.
 */
#include "commands/account_unlock.h"

#include <unistd.h>

#include "api/server_failure.h"
#include "commands/exit_codes.h"
#include "commands/password_input.h"
#include "crypto/crypto_error.h"

namespace coffermaster::cli {

SecretString obtainPassword(const CliEnvironment &environment, const std::string &email, bool fromStdin, ExitCode withoutTerminal,
                            const std::string &hint) {
  if (fromStdin) {
    auto password = readPasswordLine(environment.inputFd);
    // An empty standard input is a usage error, whatever withoutTerminal says.
    if (!password) throw CliFailure(ExitCode::Usage, "--password-stdin: standard input is empty.");
    return std::move(*password);
  }
  auto password = environment.promptPassword("Master password for " + email + ": ");
  if (!password) throw CliFailure(withoutTerminal, "There is no terminal to ask for the master password; " + hint);
  return std::move(*password);
}

void throwServerFailure(const std::exception_ptr &failure, const std::string &server) {
  const FailureDescription description = describeServerFailure(failure, server);
  throw CliFailure(exitCodeNamed(description.code), description.message);
}

Identity unlockAccount(ApiClient &api, const Session &session, const SecretString &password) {
  nlohmann::json account;
  try {
    account = api.account();
  } catch (const std::exception &) {
    throwServerFailure(std::current_exception(), session.server);
  }
  try {
    // A missing "kdf" reaches validateKdf as JSON null, and a missing "salt" reaches
    // deriveAccountKeys as an empty string.
    const KdfParams kdf = validateKdf(account.value("kdf", nlohmann::json()));
    const AccountKeys keys = deriveAccountKeys(password, account.value("salt", std::string()), kdf);
    return openIdentity(account, keys.masterKey);
  } catch (const CryptoError &error) {
    // Only DecryptFailed counts as a wrong password; any other CryptoError becomes Failed with its
    // name, and exceptions of other types pass through.
    if (error.code() == CryptoErrorCode::DecryptFailed) throw CliFailure(ExitCode::WrongPassword, "The master password is wrong.");
    throw CliFailure(ExitCode::Failed, "The account's keys cannot be opened (" + std::string(cryptoErrorName(error.code())) + ").");
  }
}

} // namespace coffermaster::cli
