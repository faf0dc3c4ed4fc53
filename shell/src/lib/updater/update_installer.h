#pragma once
// Puts a verified update package in place. One implementation per platform, chosen in
// makePlatformUpdateInstaller(); callers hand over only packages whose signature checked out.

#include <QByteArray>
#include <QString>
#include <memory>

namespace coffermaster::shell {

enum class InstallOutcome {
  Failed,            ///< nothing of the installed version was changed (or every change was undone)
  Installed,         ///< the new files are in place; the shell restarts itself once it has exited
  HandedToInstaller, ///< a system installer took over; it replaces the files after the shell exits and starts the new version
};

class UpdateInstaller {
public:
  virtual ~UpdateInstaller() = default;
  virtual InstallOutcome install(const QByteArray &verifiedPackage) = 0;
};

/// Where the running shell is installed: the folder of the executable and its file name.
struct InstallLocation {
  QString folder;
  QString executableName;
};

std::unique_ptr<UpdateInstaller> makePlatformUpdateInstaller(const InstallLocation &location);

} // namespace coffermaster::shell
