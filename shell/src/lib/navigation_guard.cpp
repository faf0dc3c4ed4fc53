/*
 * Allows only about:blank, compared in its fully encoded form, and URLs whose scheme and host are
 * the shell's asset scheme and host.
 */
#include "navigation_guard.h"

#include "app_identity.h"

namespace coffermaster::shell {

bool isAllowedNavigation(const QUrl &target) {
  if (target.toString(QUrl::FullyEncoded) == QLatin1String("about:blank")) return true;
  return target.scheme() == QLatin1String(kAssetScheme) && target.host() == QLatin1String(kAssetHost);
}

} // namespace coffermaster::shell
