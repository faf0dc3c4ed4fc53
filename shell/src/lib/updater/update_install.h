#pragma once
// What `update_install` does with a downloaded package: nothing is handed to the installer
// unless its minisign signature, made with the key fixed in the build, checks out.

#include <QString>

#include "http_outcome.h"
#include "release_feed.h"
#include "update_installer.h"

namespace coffermaster::shell {

/// Failed for an unsuccessful download, an unusable build key, a missing or bad signature,
/// or an installer failure.
InstallOutcome installDownloadedUpdate(const UpdateOffer &offer, const HttpOutcome &download,
                                       const QString &publicKeySetting, UpdateInstaller &installer);

} // namespace coffermaster::shell
