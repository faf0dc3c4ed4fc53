#pragma once
// Where this program keeps its files, by the XDG base directory rules:
//   session token   $XDG_CONFIG_HOME/coffermaster/cli-session.json   (~/.config/... by default)
//   agent socket    $XDG_RUNTIME_DIR/coffermaster/agent.sock, or /tmp/coffermaster-<uid>/agent.sock
// Both folders are made private to the user (0700); a folder that exists but belongs to another
// user, or that others may enter, is refused rather than used.

#include <filesystem>
#include <stdexcept>

namespace coffermaster::cli {

class FolderError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Paths only; nothing is created.
std::filesystem::path configFolder();
std::filesystem::path runtimeFolder();

/// Creates the folder (and missing parents) with mode 0700, or checks an existing one is ours and private.
void ensurePrivateFolder(const std::filesystem::path &folder);

} // namespace coffermaster::cli
