/*
 * Tests for the session file and the per-user folders. A saved session is readable by its owner
 * alone and can be loaded, overwritten and removed. Folders follow the XDG variables and are made
 * private, and a folder owned by another user is refused.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "session/session_file.h"
#include "session/user_folders.h"
#include "support/temp_folder.h"

namespace coffermaster::cli {
namespace {

// Keeps the permission bits plus setuid, setgid and sticky, and drops the file type bits so
// results compare with plain octal modes.
mode_t modeOf(const std::filesystem::path &path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(SessionFile, IsWrittenForTheUserAloneAndReadBack) {
  testing::TempFolder temp;
  const auto folder = temp.path() / "config" / "coffermaster";
  const mode_t previous = ::umask(0); // even a careless mask leaves the token private
  saveSession(folder, {"https://vault.example.org", "ada@example.org", "u-1", "token-1"});
  ::umask(previous);
  // With umask 0, these modes can only come from saveSession itself.
  EXPECT_EQ(modeOf(folder), 0700);
  EXPECT_EQ(modeOf(folder / kSessionFileName), 0600);
  const auto loaded = loadSession(folder);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->token, "token-1");
  EXPECT_EQ(loaded->email, "ada@example.org");

  // A second save replaces the first token.
  saveSession(folder, {"https://vault.example.org", "ada@example.org", "u-1", "token-2"});
  EXPECT_EQ(loadSession(folder)->token, "token-2");
  // removeSession returns true when it removed a file and false once none is left; loadSession
  // then yields an empty optional.
  EXPECT_TRUE(removeSession(folder));
  EXPECT_FALSE(loadSession(folder).has_value());
  EXPECT_FALSE(removeSession(folder));
}

TEST(SessionFile, ReportsAFileThatIsNotASession) {
  testing::TempFolder temp;
  // The file is valid JSON but server is a number, so loading throws instead of returning nothing.
  std::ofstream(temp.path() / kSessionFileName) << "{\"server\": 1}";
  EXPECT_THROW(loadSession(temp.path()), std::runtime_error);
}

TEST(UserFolders, FollowXdgAndMakeFoldersPrivate) {
  testing::TempFolder temp;
  ::setenv("XDG_CONFIG_HOME", temp.path().c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", "relative/is/ignored", 1);
  // XDG_CONFIG_HOME is used with the program's folder name appended. The relative XDG_RUNTIME_DIR
  // is ignored, and the fallback is a per-uid folder in the temporary directory.
  EXPECT_EQ(configFolder(), temp.path() / "coffermaster");
  // The variables are process-wide, and EXPECT_EQ does not stop the test, so the unsets below
  // still run when a check fails.
  EXPECT_EQ(runtimeFolder(), std::filesystem::temp_directory_path() / ("coffermaster-" + std::to_string(::getuid())));
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_RUNTIME_DIR");

  const auto open = temp.path() / "open";
  std::filesystem::create_directory(open);
  ::chmod(open.c_str(), 0777);
  // A folder open to everyone is tightened to 0700 rather than rejected.
  ensurePrivateFolder(open);
  EXPECT_EQ(modeOf(open), 0700);
}

TEST(UserFolders, RefuseAFolderOfAnotherUser) {
  // Only root can give a folder to another uid, so the test is skipped for other users.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  testing::TempFolder temp;
  const auto foreign = temp.path() / "foreign";
  std::filesystem::create_directory(foreign);
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  EXPECT_THROW(ensurePrivateFolder(foreign), FolderError);
}

} // namespace
} // namespace coffermaster::cli
