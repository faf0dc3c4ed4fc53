/*
 * Tests parseCommandLine and parseEnvironmentBinding: options in both the "--name value" and
 * "--name=value" forms, run passing on everything after --, refusal of anything a command does not
 * take as a Usage failure, and how an --env binding splits into variable, entry and field.
 */
#include <gtest/gtest.h>

#include "commands/command_line.h"
#include "commands/entry_fields.h"
#include "commands/exit_codes.h"

namespace coffermaster::cli {
namespace {

// Maps a refusal to its exit code and a parse that succeeds to Success, so a list of bad command
// lines can be checked in one loop.
ExitCode failureOf(const std::vector<std::string> &arguments) {
  try {
    parseCommandLine(arguments);
  } catch (const CliFailure &failure) {
    return failure.code();
  }
  return ExitCode::Success;
}

TEST(CommandLine, TakesEachCommandsOwnOptionsInBothSpellings) {
  const auto get = parseCommandLine({"get", "Git Hub", "--field=password", "--json"});
  EXPECT_EQ(get.name, "get");
  EXPECT_EQ(get.positionals, std::vector<std::string>{"Git Hub"});
  EXPECT_EQ(get.value("field"), "password");
  EXPECT_TRUE(get.flag("json"));

  const auto login = parseCommandLine({"login", "--server", "https://vault.example.org", "--email", "ada@example.org", "--password-stdin"});
  EXPECT_EQ(login.value("server"), "https://vault.example.org");
  EXPECT_TRUE(login.flag("password-stdin"));
}

TEST(CommandLine, PassesEverythingAfterTheSeparatorOfRunUntouched) {
  // Only the first -- separates; a later -- and --json belong to the command, so json is no flag
  // of run.
  const auto run = parseCommandLine({"run", "--env", "A=Bank:password", "--env=B=Mail:username", "--", "psql", "--json", "--", "-c"});
  EXPECT_EQ(run.values("env"), (std::vector<std::string>{"A=Bank:password", "B=Mail:username"}));
  EXPECT_EQ(run.command, (std::vector<std::string>{"psql", "--json", "--", "-c"}));
  EXPECT_FALSE(run.flag("json"));
}

TEST(CommandLine, RefusesWhatACommandDoesNotTake) {
  // Refused in turn: no command, an unknown command, missing or extra positionals, an option
  // without a value, an option of another command, a value on a flag, a repeated single option,
  // and run without a command.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"fetch"},
      {"get"},
      {"get", "a", "b"},
      {"get", "a", "--field"},
      {"get", "a", "--search", "x"},
      {"list", "--json=yes"},
      {"list", "--collection", "a", "--collection", "b"},
      {"run", "--env", "A=B:password"},
      {"run", "--env", "A=B:password", "--"},
      {"logout", "--json"},
  };
  for (const auto &arguments : wrong) {
    EXPECT_EQ(failureOf(arguments), ExitCode::Usage) << ::testing::PrintToString(arguments);
  }
  EXPECT_TRUE(parseCommandLine({"--help"}).flag("help"));
  EXPECT_TRUE(parseCommandLine({"get", "--help"}).flag("help"));
}

TEST(EnvironmentBinding, SplitsAtTheFirstEqualsAndTheLastColon) {
  // The entry may hold colons and equals signs: the name ends at the first =, and the field starts
  // after the last :.
  const auto binding = parseEnvironmentBinding("DB_URL=Server: prod=1:url");
  EXPECT_EQ(binding.name, "DB_URL");
  EXPECT_EQ(binding.entry, "Server: prod=1");
  EXPECT_EQ(binding.field, "url");
  // Refused: no =, no field, an empty entry or name, a name starting with a digit or holding -,
  // and an unknown field.
  for (const char *wrong : {"NOVALUE", "A=Bank", "A=:password", "1A=Bank:password", "A-B=Bank:password", "A=Bank:secret", "=Bank:password"}) {
    EXPECT_THROW(parseEnvironmentBinding(wrong), CliFailure) << wrong;
  }
}

} // namespace
} // namespace coffermaster::cli
