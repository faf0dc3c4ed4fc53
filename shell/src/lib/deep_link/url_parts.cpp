/*
 * Splits a URL into scheme, credentials, host, port, path, query and fragment, and changes the
 * case of nothing but the scheme and decodes nothing. splitUrl first cleans the text and takes the
 * scheme. It then cuts the fragment and then the query off the end, and hands any "//" authority
 * to parseAuthority, which fills the UrlParts it is given or refuses the whole URL. Whatever
 * remains becomes the path.
 */
#include "url_parts.h"

namespace coffermaster::shell {

namespace {

bool isAsciiAlpha(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

/// The standard strips leading and trailing C0 controls and spaces and drops every tab and
/// line break before parsing.
QString preprocessed(const QString &text) {
  // Everything at or below U+0020 (C0 controls and space) is trimmed from both ends, so " \tx:y\n"
  // becomes "x:y".
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
  QString result = text.mid(begin, end - begin);
  result.remove(u'\t').remove(u'\n').remove(u'\r');
  return result;
}

std::optional<QString> schemeOf(const QString &text, qsizetype &rest) {
  const qsizetype colon = text.indexOf(u':');
  // colon <= 0 covers both a missing colon and an empty scheme, and it ensures text.at(0) exists.
  if (colon <= 0 || !isAsciiAlpha(text.at(0))) return std::nullopt;
  for (qsizetype i = 1; i < colon; ++i) {
    const QChar c = text.at(i);
    if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') return std::nullopt;
  }
  // On success the caller's position points just past the colon.
  rest = colon + 1;
  return text.left(colon).toLower();
}

/// Forbidden host code points of an opaque host.
bool isForbiddenHostCharacter(QChar c) {
  static const QString forbidden = QStringLiteral(" #/:<>?@[\\]^|");
  return c.unicode() == 0 || forbidden.contains(c);
}

bool parseAuthority(const QString &authority, UrlParts &parts) {
  QString hostAndPort = authority;
  // The last "@" ends the user info, so "a@b@h" gives user name "a@b" and host "h".
  const qsizetype at = authority.lastIndexOf(u'@');
  if (at >= 0) {
    const QString userInfo = authority.left(at);
    const qsizetype colon = userInfo.indexOf(u':');
    parts.username = colon < 0 ? userInfo : userInfo.left(colon);
    parts.password = colon < 0 ? QString() : userInfo.mid(colon + 1);
    hostAndPort = authority.mid(at + 1);
  }
  QString host = hostAndPort;
  // A host in brackets skips the port split and the character check and is kept whole, including
  // any port.
  if (!host.startsWith(u'[')) {
    const qsizetype colon = hostAndPort.indexOf(u':');
    if (colon >= 0) {
      const QString port = hostAndPort.mid(colon + 1);
      for (const QChar c : port) {
        if (!isAsciiDigit(c)) return false;
      }
      // The port must be digits only, at most five of them, and at most 65535. "0080" passes and
      // is stored as written, and an empty port after ":" is dropped.
      if (port.size() > 5 || (!port.isEmpty() && port.toUInt() > 65535)) return false;
      if (!port.isEmpty()) parts.port = port;
      host = hostAndPort.left(colon);
    }
    for (const QChar c : host) {
      if (isForbiddenHostCharacter(c)) return false;
    }
  }
  if (host.isEmpty() && (at >= 0 || parts.port)) return false;
  parts.host = host;
  return true;
}

} // namespace

std::optional<UrlParts> splitUrl(const QString &text) {
  const QString input = preprocessed(text);
  qsizetype position = 0;
  auto scheme = schemeOf(input, position);
  if (!scheme) return std::nullopt;
  UrlParts parts;
  parts.scheme = *scheme;

  QString rest = input.mid(position);
  // The fragment is cut off before the query is looked for, so in "a:b#c?d" the fragment is "c?d"
  // and there is no query.
  const qsizetype hash = rest.indexOf(u'#');
  if (hash >= 0) {
    parts.fragment = rest.mid(hash + 1);
    rest.truncate(hash);
  }
  const qsizetype question = rest.indexOf(u'?');
  if (question >= 0) {
    parts.query = rest.mid(question + 1);
    rest.truncate(question);
  }
  if (rest.startsWith(QLatin1String("//"))) {
    const qsizetype slash = rest.indexOf(u'/', 2);
    // The authority runs from after "//" to the next "/" or to the end, and the path keeps that
    // "/".
    const QString authority = rest.mid(2, slash < 0 ? -1 : slash - 2);
    if (!parseAuthority(authority, parts)) return std::nullopt;
    rest = slash < 0 ? QString() : rest.mid(slash);
  }
  parts.path = rest;
  return parts;
}

} // namespace coffermaster::shell
