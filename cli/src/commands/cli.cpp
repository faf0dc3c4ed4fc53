/*
 * Entry point for all commands. runCli parses the arguments, answers --help and --version itself
 * and dispatches to the command function by name. It turns every exception into printed output and
 * an exit code.
 */
#include <iostream>

#include "commands/commands.h"
#include "commands/help_text.h"
#include "commands/output.h"
#include "session/session_file.h"

namespace coffermaster::cli {

namespace {

using Command = ExitCode (*)(const CliEnvironment &, const ParsedCommand &);

// Adapts runCommand, which never returns normally, to the Command signature used by the table.
ExitCode runAndReplace(const CliEnvironment &environment, const ParsedCommand &command) { runCommand(environment, command); }

Command commandNamed(const std::string &name) {
  static const std::map<std::string, Command> commands = {
      {"login", loginCommand}, {"logout", logoutCommand}, {"status", statusCommand}, {"unlock", unlockCommand},
      {"lock", lockCommand},   {"list", listCommand},     {"get", getCommand},       {"totp", totpCommand},
      {"run", runAndReplace},
  };
  // Names reach here only after parseCommandLine has accepted them from its own rule table, so
  // both tables must list the same commands or at() throws std::out_of_range.
  return commands.at(name);
}

} // namespace

int runCli(const std::vector<std::string> &arguments, const CliEnvironment &environment) {
  bool json = false;
  try {
    const ParsedCommand command = parseCommandLine(arguments);
    // json is read only after parsing succeeds, so a usage error from the parser itself is always
    // printed as text.
    json = command.flag("json");
    if (command.flag("help")) {
      environment.out << helpText();
      return 0;
    }
    if (command.flag("version")) {
      environment.out << "coffermaster-cli " << COFFERMASTER_VERSION << '\n';
      return 0;
    }
    return static_cast<int>(commandNamed(command.name)(environment, command));
  } catch (const CliFailure &failure) {
    // The server ended the session: like the page, forget it here too.
    if (failure.code() == ExitCode::NotSignedIn) {
      try {
        // A failure to remove the session is swallowed, so the original NotSignedIn failure is
        // still printed and returned.
        removeSession(environment.configFolder);
      } catch (const std::exception &) {
      }
    }
    printFailure(environment.err, failure, json);
    return static_cast<int>(failure.code());
  } catch (const std::exception &error) {
    // Any other exception is reported as Failed with its message.
    printFailure(environment.err, CliFailure(ExitCode::Failed, error.what()), json);
    return static_cast<int>(ExitCode::Failed);
  }
}

} // namespace coffermaster::cli
