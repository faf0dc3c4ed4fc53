#pragma once
// The feed address fixed in the build, checked before every update check.

#include <QString>
#include <QUrl>

namespace coffermaster::shell {

enum class EndpointKind {
  Unconfigured, ///< the build has no feed address
  Refused,      ///< not a URL, carries credentials, or not HTTPS
  Usable,
};

struct FeedEndpoint {
  EndpointKind kind = EndpointKind::Unconfigured;
  QUrl url; ///< set when Usable
};

FeedEndpoint checkFeedEndpoint(const QString &configured);

} // namespace coffermaster::shell
