/*
 * Checks a downloaded package step by step: the download's success and size, then the build key
 * and the signature text, then the signature itself, which yields its trusted comment, and last
 * the version the comment names. The installer receives the bytes only when every step passes.
 */
#include "update_install.h"

#include "minisign.h"
#include "semantic_version.h"
#include "signed_release.h"

namespace coffermaster::shell {

InstallOutcome installDownloadedUpdate(const UpdateOffer &offer, const HttpOutcome &download,
                                       const QString &publicKeySetting, const QString &runningVersion,
                                       UpdateInstaller &installer) {
  // The size is checked again here, whatever limit the transfer applied.
  if (!download.succeeded() || download.body.size() > kMaxPackageBytes) return InstallOutcome::Failed;
  const auto publicKey = parseMinisignPublicKey(publicKeySetting);
  const auto signature = unwrapSignatureFile(offer.signature);
  if (!publicKey || !signature) return InstallOutcome::Failed;
  const auto comment = verifiedTrustedComment(*publicKey, download.body, *signature);
  if (!comment) return InstallOutcome::Failed;
  // A valid signature of an older build is still an older build.
  const auto signedVersion = signedReleaseVersion(*comment);
  const auto offered = SemanticVersion::parse(offer.version);
  const auto running = SemanticVersion::parse(runningVersion);
  // The signed version must equal the offered one and exceed the running one, so a valid signature
  // for 2.0.0 offered as 2.1.0 fails.
  if (!signedVersion || !offered || !running || !(*signedVersion == *offered) || !(*signedVersion > *running)) {
    return InstallOutcome::Failed;
  }
  return installer.install(download.body);
}

} // namespace coffermaster::shell
