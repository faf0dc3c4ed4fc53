#pragma once
// Linux: the package is a .tar.gz of the installed folder's files (the executable at its top
// level). Every file is first unpacked next to the installation, then each installed file is
// replaced by an atomic rename; if any step fails, the files already replaced are put back.
//
//   coffermaster-2.1.0-linux-x86_64.tar.gz
//     coffermaster
//     share/applications/com.tovaluna.coffermaster.desktop

#include "update_installer.h"

namespace coffermaster::shell {

class ArchiveInstaller final : public UpdateInstaller {
public:
  explicit ArchiveInstaller(InstallLocation location);
  InstallOutcome install(const QByteArray &verifiedPackage) override;

private:
  InstallLocation m_location;
};

} // namespace coffermaster::shell
