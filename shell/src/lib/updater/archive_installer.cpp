#include "archive_installer.h"

#include <QTemporaryDir>

#include "archive_unpack.h"
#include "file_replacement.h"

namespace coffermaster::shell {

ArchiveInstaller::ArchiveInstaller(InstallLocation location) : m_location(std::move(location)) {}

InstallOutcome ArchiveInstaller::install(const QByteArray &verifiedPackage) {
  // Unpacked inside the installation folder, so every replacement is a rename within one file
  // system; removed again whatever happens.
  QTemporaryDir staging(m_location.folder + QStringLiteral("/.coffermaster-update-XXXXXX"));
  if (!staging.isValid()) return InstallOutcome::Failed;
  const auto files = unpackArchive(verifiedPackage, staging.path());
  // A package without the executable is not a release of this program.
  if (!files || !files->contains(m_location.executableName)) return InstallOutcome::Failed;
  return replaceInstalledFiles(staging.path(), m_location.folder, *files) ? InstallOutcome::Installed
                                                                          : InstallOutcome::Failed;
}

} // namespace coffermaster::shell
