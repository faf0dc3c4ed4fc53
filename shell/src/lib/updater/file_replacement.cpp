/*
 * Replaces installed files by renaming them in from a staging folder, keeping each overwritten
 * file under a second name until every rename has succeeded. replaceInstalledFiles walks the paths
 * in order and records each finished Replacement. On the first failure, undo walks that record
 * backwards, restoring the twins and removing files that were new. Only once every rename is done
 * are the touched folders synced and the twins deleted.
 */
#include "file_replacement.h"

#include <QFile>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <unistd.h>
#include <vector>

namespace coffermaster::shell {

namespace {

namespace fs = std::filesystem;

fs::path toPath(const QString &path) { return fs::path(QFile::encodeName(path).toStdString()); }

struct Replacement {
  fs::path target;
  std::optional<fs::path> previous; ///< the installed file before the update, if there was one
};

/// Keeps the installed file reachable under a second name; the atomic rename that follows
/// then swaps only the name `target`.
std::optional<fs::path> keepPrevious(const fs::path &target, std::error_code &error) {
  if (!fs::exists(fs::symlink_status(target))) return std::nullopt;
  fs::path previous = target;
  // For example "/opt/cm/coffermaster" is kept as "/opt/cm/coffermaster.coffermaster-previous"; a
  // stale twin from an earlier run is removed first.
  previous += ".coffermaster-previous";
  fs::remove(previous, error);
  if (error) return std::nullopt;
  fs::create_hard_link(target, previous, error);
  if (error) {
    error.clear();
    // When linking fails, a copy keeps the old contents instead; an error from the copy reaches
    // the caller, which then abandons the step.
    fs::copy_file(target, previous, fs::copy_options::overwrite_existing, error);
  }
  return previous;
}

/// Makes the renames within a folder durable.
void syncFolder(const fs::path &folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

void undo(const std::vector<Replacement> &done) {
  for (auto step = done.rbegin(); step != done.rend(); ++step) {
    std::error_code ignored;
    if (step->previous) {
      fs::rename(*step->previous, step->target, ignored);
    } else {
      fs::remove(step->target, ignored);
    }
  }
}

} // namespace

bool replaceInstalledFiles(const QString &stagingFolder, const QString &installFolder, const QStringList &relativePaths) {
  const fs::path staging = toPath(stagingFolder);
  const fs::path install = toPath(installFolder);
  std::vector<Replacement> done;
  for (const QString &relative : relativePaths) {
    const fs::path name = toPath(relative);
    Replacement step{install / name, std::nullopt};
    std::error_code error;
    fs::create_directories(step.target.parent_path(), error);
    if (!error) step.previous = keepPrevious(step.target, error);
    if (!error) fs::rename(staging / name, step.target, error);
    if (error) {
      // The failed step is not in `done`, so undo would not see its twin; the twin is removed here
      // instead, while the target itself was never renamed over.
      if (step.previous) fs::remove(*step.previous, error);
      undo(done);
      return false;
    }
    done.push_back(std::move(step));
  }
  std::set<fs::path> folders;
  for (const auto &step : done) folders.insert(step.target.parent_path());
  for (const auto &folder : folders) syncFolder(folder);
  for (const auto &step : done) {
    std::error_code ignored;
    if (step.previous) fs::remove(*step.previous, ignored);
  }
  return true;
}

} // namespace coffermaster::shell
