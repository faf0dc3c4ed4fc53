#pragma once
// The updater's settings, fixed when the executable is built (CMake cache variables, see
// shell/cmake/updater.cmake). Nothing here is read from the environment or a file at run time:
// downloaded code is only ever checked against the key the build carries.

#include <QByteArray>
#include <QString>

namespace coffermaster::shell {

struct UpdaterSettings {
  QString feedAddress; ///< empty in a build without a feed: checks answer `unconfigured`
  QString publicKey;   ///< minisign public key (key line, key file, or the file in Base64)
  /// PEM certificates trusted for the feed and downloads in addition to the system's; only
  /// test builds set one, for their local HTTPS server.
  QByteArray extraCertificates;
};

UpdaterSettings builtInUpdaterSettings();

} // namespace coffermaster::shell
