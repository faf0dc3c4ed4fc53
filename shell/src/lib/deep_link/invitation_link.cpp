#include "invitation_link.h"

#include "url_parts.h"

namespace coffermaster::shell {

namespace {

bool isTokenCharacter(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
}

} // namespace

std::optional<QString> invitationToken(const QString &link) {
  const qsizetype bytes = link.toUtf8().size();
  if (bytes < 1 || bytes > kInvitationLinkMaxBytes) return std::nullopt;
  const auto url = splitUrl(link);
  if (!url) return std::nullopt;
  if (url->scheme != QLatin1String(kDeepLinkScheme)) return std::nullopt;
  if (url->host != QLatin1String(kInvitationHost)) return std::nullopt;
  if (!url->username.isEmpty() || !url->password.isEmpty() || url->port) return std::nullopt;
  if (url->query || url->fragment) return std::nullopt;
  // "/token" is one segment; "/token/" or "/a/token" are two, "" is none.
  if (!url->path.startsWith(u'/') || url->path.indexOf(u'/', 1) >= 0) return std::nullopt;
  const QString token = url->path.mid(1);
  if (token.size() != kInvitationTokenLength) return std::nullopt;
  for (const QChar c : token) {
    if (!isTokenCharacter(c)) return std::nullopt;
  }
  return token;
}

std::optional<QString> firstInvitationToken(const QStringList &links) {
  for (const QString &link : links) {
    if (auto token = invitationToken(link)) return token;
  }
  return std::nullopt;
}

QStringList deepLinkArguments(const QStringList &arguments) {
  QStringList links;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const auto url = splitUrl(arguments.at(i));
    if (url && url->scheme == QLatin1String(kDeepLinkScheme)) links.append(arguments.at(i));
  }
  return links;
}

} // namespace coffermaster::shell
