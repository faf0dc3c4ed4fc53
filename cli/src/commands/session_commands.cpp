// login, logout, status, unlock and lock: everything about the session and the agent.

#include <charconv>

#include <unistd.h>

#include "agent/agent_client.h"
#include "agent/agent_process.h"
#include "agent/unix_socket.h"
#include "api/api_client.h"
#include "api/server_address.h"
#include "commands/account_unlock.h"
#include "commands/commands.h"
#include "commands/exit_codes.h"
#include "commands/output.h"
#include "commands/vault_access.h"
#include "crypto/crypto_error.h"
#include "text/unicode.h"

namespace coffermaster::cli {

namespace {

constexpr int kDefaultUnlockMinutes = 10;
// One day, the upper bound stated in the help text.
constexpr int kMaxUnlockMinutes = 24 * 60;

/// "coffermaster-cli auf <host>" in the account's device list ("auf" in every language, as the page does).
std::string deviceName() {
  // The buffer is zero-filled and one byte is held back, so the name stays terminated even when
  // gethostname truncates it.
  char host[256] = {};
  ::gethostname(host, sizeof(host) - 1);
  // An empty host name becomes "Linux", and the whole result is cut to its first 100 bytes.
  return ("coffermaster-cli auf " + std::string(host[0] != '\0' ? host : "Linux")).substr(0, 100);
}

/// Trimmed and in lower case, as the page sends every address.
std::string normalizeEmail(std::string_view email) {
  const SecretString lowered = lowerCase(trimJs(email));
  return std::string(view(lowered));
}

/// An agent that cannot be reached is as good as gone.
bool stopAnyAgent(const CliEnvironment &environment) {
  try {
    // True only when an agent was stopped; lockCommand picks its message from this.
    return stopAgent(agentSocketPath(environment));
  } catch (const SocketError &) {
    return false;
  }
}

/// Best effort: a session that cannot be ended at the server still ends here.
void endServerSession(const Session &session) {
  try {
    // Any failure, whether of the network or of the server, is swallowed.
    ApiClient(session.server, session.token).logout();
  } catch (const std::exception &) {
  }
}

std::optional<SecretJson> agentStatus(const CliEnvironment &environment, const Session &session) {
  try {
    auto answer = askAgent(agentSocketPath(environment), session, {{"op", "status"}});
    // No agent, an unreachable socket, or an answer without "status" all yield nullopt, which
    // callers show as locked.
    if (answer && answer->contains("status")) return (*answer)["status"];
  } catch (const SocketError &) {
  }
  return std::nullopt;
}

int unlockMinutes(const ParsedCommand &command) {
  const auto text = command.value("timeout");
  if (!text) return kDefaultUnlockMinutes;
  int minutes = 0;
  // The end check rejects trailing text: "10min" parses as 10 but fails. "0" and "1441" fail the
  // range check, and so does "-5".
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), minutes);
  if (error != std::errc{} || end != text->data() + text->size() || minutes < 1 || minutes > kMaxUnlockMinutes) {
    throw CliFailure(ExitCode::Usage, "--timeout takes whole minutes from 1 to " + std::to_string(kMaxUnlockMinutes) + ".");
  }
  return minutes;
}

} // namespace

ExitCode loginCommand(const CliEnvironment &environment, const ParsedCommand &command) {
  const auto serverText = command.value("server");
  const auto emailText = command.value("email");
  if (!serverText || !emailText) throw CliFailure(ExitCode::Usage, "login needs --server URL and --email ADDRESS.");
  std::string server;
  try {
    // An address error becomes a Usage failure carrying the address module's own message.
    server = normalizeServerAddress(*serverText);
  } catch (const ServerAddressError &error) {
    throw CliFailure(ExitCode::Usage, error.what());
  }
  const std::string email = normalizeEmail(*emailText);
  if (email.empty()) throw CliFailure(ExitCode::Usage, "--email needs an address.");
  // The password is asked for only after the server and the address have passed their checks, so
  // usage mistakes fail without a prompt.
  const SecretString password =
      obtainPassword(environment, email, command.flag("password-stdin"), ExitCode::Usage, "pass --password-stdin.");

  ApiClient api(server);
  nlohmann::json grant;
  AccountKeys keys;
  try {
    const auto prelogin = api.prelogin(email);
    // prelogin supplies the salt and the key derivation parameters, which are validated before any
    // keys are derived. login receives only the derived authHash, never the password.
    const KdfParams kdf = validateKdf(prelogin.value("kdf", nlohmann::json()));
    keys = deriveAccountKeys(password, prelogin.value("salt", std::string()), kdf);
    grant = api.login(email, keys.authHash, deviceName());
  } catch (const CryptoError &error) {
    throw CliFailure(ExitCode::Failed, "The server's key derivation parameters are not acceptable (" +
                                           std::string(cryptoErrorName(error.code())) + ").");
  } catch (const ApiError &error) {
    // Only "invalid_credentials" maps to WrongPassword. Every other API error, and every network
    // error, goes to throwServerFailure together with the server address.
    if (error.code() == "invalid_credentials") throw CliFailure(ExitCode::WrongPassword, "The e-mail address or the master password is wrong.");
    throwServerFailure(std::current_exception(), server);
  } catch (const NetworkError &) {
    throwServerFailure(std::current_exception(), server);
  }
  // The e-mail falls back to the normalized input when the grant lacks one. The id and the token
  // default to empty strings.
  const Session session{server, grant["account"].value("email", email), grant["account"].value("id", std::string()),
                        grant.value("token", std::string())};
  try {
    // Checks that the derived master key opens the account's identity before anything is stored
    // locally.
    openIdentity(grant["account"], keys.masterKey);
  } catch (const CryptoError &error) {
    // The server took the password but the keys do not open: leave no session behind.
    endServerSession(session);
    throw CliFailure(ExitCode::Failed, "Signed in, but the account's keys cannot be opened (" +
                                           std::string(cryptoErrorName(error.code())) + "); signed out again.");
  }
  // The new sign-in replaces the old one entirely, once it has succeeded: the old agent and the
  // old server session end; a failed attempt leaves both as they were.
  stopAnyAgent(environment);
  try {
    // The previous session is ended at the server before the new one is saved. An old file that
    // cannot be read is ignored.
    if (const auto previous = loadSession(environment.configFolder)) endServerSession(*previous);
  } catch (const std::exception &) {
    // an unreadable old session file is simply replaced
  }
  saveSession(environment.configFolder, session);
  environment.out << "Signed in to " << server << " as " << session.email << ".\n";
  return ExitCode::Success;
}

ExitCode logoutCommand(const CliEnvironment &environment, const ParsedCommand &) {
  stopAnyAgent(environment);
  // Any agent is stopped even when there is no session file.
  const auto session = loadSession(environment.configFolder);
  if (!session) {
    environment.out << "Not signed in.\n";
    return ExitCode::Success;
  }
  endServerSession(*session);
  // The local session is removed even if logging out at the server failed, since endServerSession
  // swallows every error.
  removeSession(environment.configFolder);
  environment.out << "Signed out of " << session->server << ".\n";
  return ExitCode::Success;
}

ExitCode statusCommand(const CliEnvironment &environment, const ParsedCommand &command) {
  const bool json = command.flag("json");
  const auto session = loadSession(environment.configFolder);
  if (!session) {
    if (json) printJson(environment.out, {{"signed_in", false}});
    else environment.out << "Not signed in.\n";
    // Not being signed in prints normally but exits with 3, so a script can test the status.
    return ExitCode::NotSignedIn;
  }
  // The server decides whether the session still holds.
  try {
    // The answer is discarded; only whether the call throws matters.
    ApiClient(session->server, session->token).account();
  } catch (const std::exception &) {
    throwServerFailure(std::current_exception(), session->server);
  }
  const auto agent = agentStatus(environment, *session);
  if (json) {
    SecretJson status = {{"signed_in", true},
                         {"server", secretString(session->server)},
                         {"email", secretString(session->email)},
                         {"user_id", secretString(session->userId)},
                         {"unlocked", agent.has_value()}};
    if (agent) {
      // The agent reports expires_at in milliseconds, shown here as UTC text.
      status["expires_at"] = secretString(isoTime((*agent)["expires_at"].get<std::int64_t>()));
      status["seconds_left"] = (*agent)["seconds_left"];
    }
    printJson(environment.out, status);
    return ExitCode::Success;
  }
  environment.out << "Signed in to " << session->server << " as " << session->email << ".\n";
  if (agent) {
    const auto seconds = (*agent)["seconds_left"].get<std::int64_t>();
    // Minutes are rounded up: 61 seconds show as 2 min, and 1 second as 1 min.
    environment.out << "Unlocked: the agent holds the keys until " << isoTime((*agent)["expires_at"].get<std::int64_t>()) << " ("
                    << (seconds + 59) / 60 << " min left).\n";
  } else {
    environment.out << "Locked: each command asks for the master password (coffermaster-cli unlock keeps the vault open).\n";
  }
  return ExitCode::Success;
}

ExitCode unlockCommand(const CliEnvironment &environment, const ParsedCommand &command) {
  const Session session = requireSession(environment);
  // The timeout is validated before the password is asked for.
  const int minutes = unlockMinutes(command);
  const SecretString password = obtainPassword(environment, session.email, command.flag("password-stdin"), ExitCode::Usage,
                                               "pass --password-stdin.");
  ApiClient api(session.server, session.token);
  // This runs before the old agent is stopped, so if it throws, an agent already running keeps
  // going.
  const Identity identity = unlockAccount(api, session, password);
  stopAnyAgent(environment);
  startAgent(environment, session, identity, std::chrono::minutes(minutes));
  environment.out << "Unlocked for " << minutes << " min. Lock again with: coffermaster-cli lock\n";
  return ExitCode::Success;
}

ExitCode lockCommand(const CliEnvironment &environment, const ParsedCommand &) {
  // Succeeds whether or not an agent was running.
  environment.out << (stopAnyAgent(environment) ? "Locked: the agent has wiped the keys.\n" : "No agent was running.\n");
  return ExitCode::Success;
}

} // namespace coffermaster::cli
