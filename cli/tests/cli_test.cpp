/*
 * Runs the whole program through runCli with its config and run folders in a temporary place and
 * its output captured. The tests check the exit-code table in the help, usage and not-signed-in
 * failures in text and JSON, and that a saved session without an agent or terminal stops as
 * locked.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "commands/commands.h"
#include "session/session_file.h"
#include "support/temp_folder.h"

namespace coffermaster::cli {
namespace {

/// The program with its folders in a temporary place, no terminal, and captured output.
class Program : public ::testing::Test {
protected:
  int run(const std::vector<std::string> &arguments) {
    out.str("");
    err.str("");
    // The password prompt always yields nothing, so a command that needs the master password
    // cannot get one here.
    const CliEnvironment environment{temp.path() / "config", temp.path() / "run", out, err, -1,
                                     [](const std::string &) { return std::optional<SecretString>(); }};
    return runCli(arguments, environment);
  }

  testing::TempFolder temp;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(Program, DocumentsEveryExitCodeInItsHelp) {
  EXPECT_EQ(run({"--help"}), 0);
  for (const char *line : {"0   success", "2   wrong usage", "3   not signed in", "4   wrong master password", "5   no entry",
                           "6   several entries", "7   the server cannot be reached", "8   the entry is damaged",
                           "9   the entry has no value", "10  locked"}) {
    EXPECT_NE(out.str().find(line), std::string::npos) << line;
  }
}

TEST_F(Program, SaysWhatIsWrongWithTheRightExitCode) {
  EXPECT_EQ(run({"get"}), 2);
  EXPECT_NE(err.str().find("needs exactly one entry"), std::string::npos) << err.str();
  EXPECT_EQ(run({"get", "Bank", "--field", "pin"}), 2);
  EXPECT_EQ(run({"login", "--server", "http://vault.example.org", "--email", "a@b.c", "--password-stdin"}), 2);

  EXPECT_EQ(run({"list"}), 3);
  EXPECT_NE(err.str().find("Not signed in"), std::string::npos);
  EXPECT_EQ(run({"get", "Bank", "--json"}), 3);
  const auto error = nlohmann::json::parse(err.str());
  EXPECT_EQ(error["error"]["code"], "not_signed_in");
  EXPECT_EQ(run({"status", "--json"}), 3);
  // status with --json writes its answer to standard output even when not signed in, while the
  // exit code stays 3.
  EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json({{"signed_in", false}}));
}

TEST_F(Program, WithoutAgentOrTerminalIsLockedAndAsksForNothing) {
  // A saved session gets get past the not-signed-in check, so it stops at locked, code 10, with a
  // hint to use --password-stdin.
  saveSession(temp.path() / "config", {"http://127.0.0.1:9", "ada@example.org", "u-1", "token"});
  EXPECT_EQ(run({"get", "Bank"}), 10);
  EXPECT_NE(err.str().find("--password-stdin"), std::string::npos) << err.str();
  EXPECT_TRUE(loadSession(temp.path() / "config")) << "a locked vault keeps its session";
}

} // namespace
} // namespace coffermaster::cli
