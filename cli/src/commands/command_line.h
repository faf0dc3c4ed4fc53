#pragma once
// The command line: a command name, its options (--name VALUE or --name=VALUE, flags alone) and
// positional arguments; for `run`, everything after "--" is the command to start, untouched.
// Each command accepts only its own options; anything else is a usage error (exit code 2).
//
//   ParsedCommand parsed = parseCommandLine({"get", "GitHub", "--field", "password"});
//   parsed.value("field")   // "password"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace coffermaster::cli {

struct ParsedCommand {
  std::string name; // empty for --help and --version alone
  std::map<std::string, std::vector<std::string>> options;
  std::vector<std::string> positionals;
  std::vector<std::string> command; // run: what follows "--"

  bool flag(const std::string &option) const { return options.contains(option); }
  std::optional<std::string> value(const std::string &option) const;
  std::vector<std::string> values(const std::string &option) const;
};

/// Throws CliFailure(Usage) for an unknown command or option, a missing value or argument.
ParsedCommand parseCommandLine(const std::vector<std::string> &arguments);

} // namespace coffermaster::cli
