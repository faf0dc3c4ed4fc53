#pragma once
// Windows: the package is an MSI installer. It is written to the temporary folder and handed to
// the Windows Installer in passive mode (progress shown, no questions); the installer replaces
// the files once the shell has exited and starts the new version. Built only on Windows.

#include "update_installer.h"

namespace coffermaster::shell {

class WindowsInstaller final : public UpdateInstaller {
public:
  explicit WindowsInstaller(InstallLocation location);
  InstallOutcome install(const QByteArray &verifiedPackage) override;

private:
  InstallLocation m_location;
};

} // namespace coffermaster::shell
