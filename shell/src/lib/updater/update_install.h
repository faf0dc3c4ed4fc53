#pragma once
// What `update_install` does with a downloaded package: nothing is handed to the installer
// unless its minisign signature, made with the key fixed in the build, checks out, and the
// release version the signature vouches for is the one offered and newer than the running one.

#include <QString>

#include "http_outcome.h"
#include "release_feed.h"
#include "update_installer.h"

namespace coffermaster::shell {

/// The largest package the updater downloads; a transfer announcing or reaching more is ended.
inline constexpr qint64 kMaxPackageBytes = 256LL * 1024 * 1024;

/// Failed for an unsuccessful or oversized download, an unusable build key, a missing or bad
/// signature, a signed version that is not the offered one or not newer than `runningVersion`,
/// or an installer failure.
InstallOutcome installDownloadedUpdate(const UpdateOffer &offer, const HttpOutcome &download,
                                       const QString &publicKeySetting, const QString &runningVersion,
                                       UpdateInstaller &installer);

} // namespace coffermaster::shell
