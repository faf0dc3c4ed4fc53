/*
 * Computes the config and runtime folders from XDG variables, HOME or the password database, and
 * prepares a folder as private to the current user. ensurePrivateFolder creates it with 0700 and
 * refuses a non-directory, a symbolic link or a folder owned by another uid. It also tightens
 * permissions left open to group or others.
 */
#include "session/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace coffermaster::cli {

namespace {

/// An XDG variable counts only when it holds an absolute path.
std::filesystem::path fromEnvironment(const char *name) {
  const char *value = std::getenv(name);
  // A relative or empty value is ignored, as if unset.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::filesystem::path homeFolder() {
  if (auto home = fromEnvironment("HOME"); !home.empty()) return home;
  if (const passwd *entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  throw FolderError("Cannot tell the home folder: set HOME or XDG_CONFIG_HOME.");
}

} // namespace

std::filesystem::path configFolder() {
  auto base = fromEnvironment("XDG_CONFIG_HOME");
  if (base.empty()) base = homeFolder() / ".config";
  return base / "coffermaster";
}

std::filesystem::path runtimeFolder() {
  if (auto base = fromEnvironment("XDG_RUNTIME_DIR"); !base.empty()) return base / "coffermaster";
  // Without XDG_RUNTIME_DIR, the uid in the name keeps users of one machine apart inside the
  // shared temp folder.
  return std::filesystem::temp_directory_path() / ("coffermaster-" + std::to_string(getuid()));
}

void ensurePrivateFolder(const std::filesystem::path &folder) {
  std::error_code ignored;
  // Errors creating parents are ignored; a real problem shows up in mkdir below.
  std::filesystem::create_directories(folder.parent_path(), ignored);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw FolderError("Cannot create " + folder.string() + ": " + std::strerror(errno));
  }
  struct stat status {};
  // lstat does not follow links, so a symbolic link in place of the folder fails S_ISDIR and is
  // refused.
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
    throw FolderError(folder.string() + " is not a folder of this user; remove it or choose another place.");
  }
  // Example: an existing folder with mode 0755 has 055 in its group and other bits, so it is
  // changed to 0700.
  if ((status.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
    throw FolderError("Cannot make " + folder.string() + " private: " + std::strerror(errno));
  }
}

} // namespace coffermaster::cli
