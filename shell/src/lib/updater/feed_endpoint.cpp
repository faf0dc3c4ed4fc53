#include "feed_endpoint.h"

namespace coffermaster::shell {

FeedEndpoint checkFeedEndpoint(const QString &configured) {
  const QString text = configured.trimmed();
  if (text.isEmpty()) return {EndpointKind::Unconfigured, {}};

  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return {EndpointKind::Refused, {}};
  if (!url.userName().isEmpty() || !url.password().isEmpty()) return {EndpointKind::Refused, {}};

  // Plain HTTP is refused even on a loopback host (where the address rules alone would let it
  // pass): the updater never fetches over an unauthenticated channel, so there is no insecure
  // transport to enable and nothing to set up for it.
  if (url.scheme() != u"https") return {EndpointKind::Refused, {}};
  return {EndpointKind::Usable, url};
}

} // namespace coffermaster::shell
