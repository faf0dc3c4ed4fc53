#pragma once
// Splits a URL of a non-special scheme ("scheme://authority/path?query#fragment") the way the
// WHATWG URL standard does for such schemes: the scheme is lower-cased, the host keeps its case
// and its percent-escapes, an empty port counts as none, and "?" or "#" with nothing after them
// still make an (empty) query or fragment. Qt's QUrl lower-cases every host and decodes escapes,
// which would let "EINLADUNG" or "einl%61dung" through; the link rules need the standard's view.
//
// Dot segments of the path are not resolved: a link that has them is not a plain link and is
// refused by the callers' rules.

#include <QString>
#include <optional>

namespace coffermaster::shell {

struct UrlParts {
  QString scheme; ///< lower case
  QString username;
  QString password;
  std::optional<QString> host; ///< nullopt without "//"
  std::optional<QString> port; ///< nullopt when absent or empty
  QString path;
  std::optional<QString> query;
  std::optional<QString> fragment;
};

/// nullopt when the text is not a URL (no scheme, an invalid port, forbidden host characters).
std::optional<UrlParts> splitUrl(const QString &text);

} // namespace coffermaster::shell
