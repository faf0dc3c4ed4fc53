/*
 * Returns the parsed URL only when QUrl accepts the text in strict mode as an absolute http or
 * https address with a non-empty host and no user info.
 */
#include "external_url.h"

namespace coffermaster::shell {

std::optional<QUrl> externalUrl(const QString &text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) return std::nullopt;
  const QString scheme = url.scheme();
  if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return std::nullopt;
  if (url.host().isEmpty() || !url.userInfo().isEmpty()) return std::nullopt;
  return url;
}

} // namespace coffermaster::shell
