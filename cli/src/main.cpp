// coffermaster-cli: see `coffermaster-cli --help` and docs/cli.md.

#include <iostream>
#include <string>
#include <vector>

#include <sodium.h>

#include "agent/agent_process.h"
#include "commands/commands.h"
#include "commands/password_input.h"
#include "session/user_folders.h"

int main(int argc, char **argv) {
  using namespace coffermaster::cli;
  // libsodium must be initialised before any crypto or guarded allocation; if that fails, no
  // command runs and the exit code is 1.
  if (sodium_init() < 0) {
    std::cerr << "coffermaster-cli: the crypto library cannot start\n";
    return 1;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    const CliEnvironment environment{configFolder(), runtimeFolder(), std::cout, std::cerr, 0, promptOnTerminal};
    // Exactly two arguments beginning with kAgentCommand run the agent process with the second as
    // an integer; std::stoi throws on non-numeric text, and the catch below reports it.
    if (arguments.size() == 2 && arguments[0] == kAgentCommand) return runAgentProcess(environment, std::stoi(arguments[1]));
    return runCli(arguments, environment);
  } catch (const std::exception &error) {
    std::cerr << "coffermaster-cli: " << error.what() << '\n';
    return 1;
  }
}
