#include "windows_installer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryFile>

namespace coffermaster::shell {

WindowsInstaller::WindowsInstaller(InstallLocation location) : m_location(std::move(location)) {}

InstallOutcome WindowsInstaller::install(const QByteArray &verifiedPackage) {
  QTemporaryFile package(QDir::temp().filePath(QStringLiteral("Coffermaster-update-XXXXXX.msi")));
  // The installer runs after this process is gone, so the file must outlive it.
  package.setAutoRemove(false);
  if (!package.open() || package.write(verifiedPackage) != verifiedPackage.size() || !package.flush()) {
    package.remove();
    return InstallOutcome::Failed;
  }
  package.close();
  // INSTALLDIR keeps the update where the running version is; the package starts the new
  // version when it has finished (its LAUNCH_AFTER_INSTALL action).
  const QStringList arguments{QStringLiteral("/i"), QDir::toNativeSeparators(package.fileName()),
                              QStringLiteral("/passive"),
                              QStringLiteral("INSTALLDIR=%1").arg(QDir::toNativeSeparators(m_location.folder)),
                              QStringLiteral("LAUNCH_AFTER_INSTALL=1")};
  if (!QProcess::startDetached(QStringLiteral("msiexec.exe"), arguments)) {
    QFile::remove(package.fileName());
    return InstallOutcome::Failed;
  }
  return InstallOutcome::HandedToInstaller;
}

} // namespace coffermaster::shell
