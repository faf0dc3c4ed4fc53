#include "server_address.h"

#include "whatwg_url.h"

namespace coffermaster::shell {

namespace {

// Plain http is only for a server on this machine, and only under the two names by which the
// page may reach it: its content security policy allows http to localhost and 127.0.0.1. Other
// loopback addresses would pass here and then fail in the page as if no server answered: the
// policy cannot name all of 127.0.0.0/8, and this web engine ignores its source for [::1].
bool isReachableLoopback(const url::UrlHost &host) {
  switch (host.kind) {
  case url::UrlHost::Kind::Domain:
    return host.text == "localhost"; // the parser has lower-cased the domain
  case url::UrlHost::Kind::Ipv4:
    return host.ipv4 == 0x7F000001; // 127.0.0.1
  case url::UrlHost::Kind::Ipv6:
  case url::UrlHost::Kind::Opaque:
  case url::UrlHost::Kind::Empty:
    return false;
  }
  return false;
}

bool schemeAllowed(const url::WhatwgUrl &parsed) {
  if (parsed.scheme == "https") return true;
  return parsed.scheme == "http" && isReachableLoopback(*parsed.host);
}

bool hasOnlyTheRootPath(const url::WhatwgUrl &parsed) {
  if (parsed.opaquePath) return parsed.opaquePath->empty();
  return parsed.path.empty() || (parsed.path.size() == 1 && parsed.path.front().empty());
}

} // namespace

QString errorCode(ServerAddressError error) {
  switch (error) {
  case ServerAddressError::Empty:
    return QStringLiteral("empty");
  case ServerAddressError::Invalid:
    return QStringLiteral("invalid");
  case ServerAddressError::SchemeNotAllowed:
    return QStringLiteral("scheme_not_allowed");
  case ServerAddressError::CredentialsNotAllowed:
    return QStringLiteral("credentials_not_allowed");
  case ServerAddressError::PathNotAllowed:
    return QStringLiteral("path_not_allowed");
  }
  return QStringLiteral("invalid");
}

NormalisedAddress normaliseServerAddress(const QString &text) {
  // QString::trimmed removes exactly the Unicode White_Space characters.
  QString candidate = text.trimmed();
  if (candidate.isEmpty()) return ServerAddressError::Empty;
  // A bare host (with or without a port) means https, also for localhost.
  if (!candidate.contains(QStringLiteral("://"))) candidate.prepend(QStringLiteral("https://"));

  const auto parsed = url::parseUrl(candidate.toStdString());
  if (!parsed || !parsed->host) return ServerAddressError::Invalid;
  if (!schemeAllowed(*parsed)) return ServerAddressError::SchemeNotAllowed;
  if (parsed->hasCredentials()) return ServerAddressError::CredentialsNotAllowed;
  if (!hasOnlyTheRootPath(*parsed) || parsed->query || parsed->fragment) return ServerAddressError::PathNotAllowed;

  std::string origin = parsed->scheme + "://" + parsed->host->serialise();
  if (parsed->port) origin += ':' + std::to_string(*parsed->port);
  return QString::fromStdString(origin);
}

} // namespace coffermaster::shell
