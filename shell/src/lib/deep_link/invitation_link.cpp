#include "invitation_link.h"

#include "server_address/whatwg_url.h"

namespace coffermaster::shell {

namespace {

bool isTokenCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::optional<url::WhatwgUrl> parsed(const QString &text) { return url::parseUrl(text.toUtf8().toStdString()); }

} // namespace

std::optional<QString> invitationToken(const QString &link) {
  // Length first, so that no parser ever sees an overlong text; the parsed form is held to the
  // same bound below.
  const qsizetype bytes = link.toUtf8().size();
  if (bytes < 1 || bytes > kInvitationLinkMaxBytes) return std::nullopt;
  const auto url = parsed(link);
  if (!url || url->href().empty() || url->href().size() > static_cast<std::size_t>(kInvitationLinkMaxBytes)) {
    return std::nullopt;
  }
  // The scheme comes out lower-cased; the host of a scheme of our own is opaque and keeps its
  // case and its percent-escapes, so "EINLADUNG" and "einl%61dung" are other hosts.
  if (url->scheme != kDeepLinkScheme) return std::nullopt;
  if (!url->host || url->host->kind != url::UrlHost::Kind::Opaque || url->host->text != kInvitationHost) {
    return std::nullopt;
  }
  if (!url->username.empty() || !url->password.empty() || url->port) return std::nullopt;
  if (url->query || url->fragment) return std::nullopt;
  // "/token" is one segment; "/token/" and "/a/token" are two.
  if (url->opaquePath || url->path.size() != 1) return std::nullopt;
  const std::string &token = url->path.front();
  if (token.size() != static_cast<std::size_t>(kInvitationTokenLength)) return std::nullopt;
  for (const char c : token) {
    if (!isTokenCharacter(c)) return std::nullopt;
  }
  return QString::fromStdString(token);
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
    const auto url = parsed(arguments.at(i));
    if (url && url->scheme == kDeepLinkScheme) links.append(arguments.at(i));
  }
  return links;
}

} // namespace coffermaster::shell
