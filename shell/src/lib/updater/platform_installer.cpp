/*
 * Picks the installer at compile time: WindowsInstaller on Windows builds and ArchiveInstaller on
 * every other platform, each given the same install location.
 */
#include "update_installer.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include "windows_installer.h"
#else
#include "archive_installer.h"
#endif

namespace coffermaster::shell {

std::unique_ptr<UpdateInstaller> makePlatformUpdateInstaller(const InstallLocation &location) {
#if defined(Q_OS_WIN)
  return std::make_unique<WindowsInstaller>(location);
#else
  return std::make_unique<ArchiveInstaller>(location);
#endif
}

} // namespace coffermaster::shell
