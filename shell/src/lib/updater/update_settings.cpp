/*
 * Gathers the feed address, the public key and the extra certificates compiled into the build.
 */
#include "update_settings.h"

#include "updater_extra_certificates.h"

namespace coffermaster::shell {

UpdaterSettings builtInUpdaterSettings() {
  return {QStringLiteral(COFFERMASTER_UPDATE_FEED_URL), QStringLiteral(COFFERMASTER_UPDATE_PUBLIC_KEY),
          QByteArray(kUpdaterExtraCertificates)};
}

} // namespace coffermaster::shell
