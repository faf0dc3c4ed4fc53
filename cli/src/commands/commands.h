#pragma once
// One function per command; each prints its result and gives the exit code, or throws CliFailure.

#include "commands/cli_environment.h"
#include "commands/command_line.h"
#include "commands/exit_codes.h"

namespace coffermaster::cli {

ExitCode loginCommand(const CliEnvironment &environment, const ParsedCommand &command);
ExitCode logoutCommand(const CliEnvironment &environment, const ParsedCommand &command);
ExitCode statusCommand(const CliEnvironment &environment, const ParsedCommand &command);
ExitCode unlockCommand(const CliEnvironment &environment, const ParsedCommand &command);
ExitCode lockCommand(const CliEnvironment &environment, const ParsedCommand &command);

ExitCode listCommand(const CliEnvironment &environment, const ParsedCommand &command);
ExitCode getCommand(const CliEnvironment &environment, const ParsedCommand &command);
ExitCode totpCommand(const CliEnvironment &environment, const ParsedCommand &command);
/// Replaces this process with the command; returns only by throwing.
[[noreturn]] void runCommand(const CliEnvironment &environment, const ParsedCommand &command);

/// The whole program: parses, runs, reports a failure and gives the exit code.
int runCli(const std::vector<std::string> &arguments, const CliEnvironment &environment);

} // namespace coffermaster::cli
