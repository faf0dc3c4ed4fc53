/*
 * Parses the arguments into a ParsedCommand against a per-command CommandRules table. Flags take
 * no value, valued options take one, and each command has a fixed count of positionals. run alone
 * collects everything after "--". Arguments are checked in order, then the positional count, then
 * run's command; each problem throws CliFailure(Usage) via usage.
 */
#include "commands/command_line.h"

#include <set>

#include "commands/exit_codes.h"

namespace coffermaster::cli {

namespace {

// Fields follow the aggregate order used in commandRules(); entries that give fewer fields leave
// the rest at these defaults.
struct CommandRules {
  std::set<std::string> flags;
  std::set<std::string> valued;
  std::size_t positionals = 0;
  bool repeatable = false; // options with values may repeat (run --env)
  bool takesCommand = false;
};

const std::map<std::string, CommandRules> &commandRules() {
  static const std::map<std::string, CommandRules> rules = {
      {"login", {{"password-stdin"}, {"server", "email"}}},
      {"logout", {}},
      {"status", {{"json"}, {}}},
      {"unlock", {{"password-stdin"}, {"timeout"}}},
      {"lock", {}},
      {"list", {{"json", "password-stdin"}, {"collection", "search"}}},
      {"get", {{"json", "password-stdin"}, {"field"}, 1}},
      {"totp", {{"json", "password-stdin"}, {}, 1}},
      {"run", {{"password-stdin"}, {"env"}, 0, true, true}},
  };
  return rules;
}

[[noreturn]] void usage(const std::string &message) {
  throw CliFailure(ExitCode::Usage, message + "\nSee: coffermaster-cli --help");
}

} // namespace

std::optional<std::string> ParsedCommand::value(const std::string &option) const {
  const auto found = options.find(option);
  // A flag is stored with an empty list, so value() of a flag gives nullopt; for a repeated option
  // only the first value is returned.
  if (found == options.end() || found->second.empty()) return std::nullopt;
  return found->second.front();
}

std::vector<std::string> ParsedCommand::values(const std::string &option) const {
  const auto found = options.find(option);
  return found == options.end() ? std::vector<std::string>{} : found->second;
}

ParsedCommand parseCommandLine(const std::vector<std::string> &arguments) {
  ParsedCommand parsed;
  if (arguments.empty()) usage("Name a command.");
  // Help and version are recognised here only as the single argument; "--help get" is an unknown
  // command, while "get --help" is handled in the loop.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help")) {
    parsed.options["help"] = {};
    return parsed;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    parsed.options["version"] = {};
    return parsed;
  }
  const auto rules = commandRules().find(arguments[0]);
  if (rules == commandRules().end()) usage("Unknown command \"" + arguments[0] + "\".");
  const CommandRules &rule = rules->second;
  parsed.name = arguments[0];
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // For any other command, "--" becomes a positional by the check below and usually fails the
    // count.
    if (argument == "--" && rule.takesCommand) {
      parsed.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
      break;
    }
    if (argument == "--help" || argument == "-h") {
      parsed.options["help"] = {};
      continue;
    }
    if (!argument.starts_with("--") || argument == "--") {
      parsed.positionals.push_back(argument);
      continue;
    }
    const auto equals = argument.find('=');
    // For "--field=password" equals is 7 and the name is "field"; without "=" the whole rest after
    // "--" is the name.
    const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    if (rule.flags.contains(name)) {
      if (equals != std::string::npos) usage("--" + name + " takes no value.");
      // A flag given twice is simply set again.
      parsed.options[name] = {};
    } else if (rule.valued.contains(name)) {
      std::string value;
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken as the value even when it starts with "--", so "--field
        // --json" sets field to "--json".
        value = arguments[++i];
      } else {
        usage("--" + name + " needs a value.");
      }
      auto &slot = parsed.options[name];
      // Only repeatable commands accept a second value; "run --env A=x:url --env B=y:url" keeps
      // both, in order.
      if (!slot.empty() && !rule.repeatable) usage("--" + name + " is given twice.");
      slot.push_back(value);
    } else {
      usage("The command " + parsed.name + " has no option --" + name + ".");
    }
  }
  // With help present the count and command checks are skipped, so "get --help" needs no entry.
  if (parsed.flag("help")) return parsed;
  if (parsed.positionals.size() != rule.positionals) {
    usage(rule.positionals == 0 ? "The command " + parsed.name + " takes no further arguments."
                                : "The command " + parsed.name + " needs exactly one entry (an id or a title).");
  }
  // "run --" with nothing after it, or run without any "--", fails here.
  if (rule.takesCommand && parsed.command.empty()) usage("Name the command to run after \"--\".");
  return parsed;
}

} // namespace coffermaster::cli
