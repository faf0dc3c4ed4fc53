#include "update_install.h"

#include "minisign.h"

namespace coffermaster::shell {

InstallOutcome installDownloadedUpdate(const UpdateOffer &offer, const HttpOutcome &download,
                                       const QString &publicKeySetting, UpdateInstaller &installer) {
  if (!download.succeeded()) return InstallOutcome::Failed;
  const auto publicKey = parseMinisignPublicKey(publicKeySetting);
  const auto signature = unwrapSignatureFile(offer.signature);
  if (!publicKey || !signature) return InstallOutcome::Failed;
  if (verifyMinisign(*publicKey, download.body, *signature) != SignatureCheck::Valid) return InstallOutcome::Failed;
  return installer.install(download.body);
}

} // namespace coffermaster::shell
