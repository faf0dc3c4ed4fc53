// Invitation links as the shell receives them on its command line or from a second launch: a
// token comes only out of a link that reads exactly coffermaster://einladung/<43 characters of
// Base64url> once parsed (the parser lower-cases the scheme and drops surrounding blanks).
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "deep_link/invitation_link.h"
#include "server_address/whatwg_url.h"

using namespace coffermaster::shell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
  if (const auto token = invitationToken(text)) {
    const auto url = url::parseUrl(text.toStdString());
    const bool wellFormed = token->size() == kInvitationTokenLength && url &&
                            url->href() == "coffermaster://einladung/" + token->toStdString() &&
                            std::all_of(token->begin(), token->end(), [](QChar c) {
                              return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                                     c == u'-' || c == u'_';
                            });
    if (!wellFormed) std::abort();
  }
  const QStringList arguments = text.split(u'\n');
  const QStringList links = deepLinkArguments(arguments);
  if (const auto first = firstInvitationToken(links)) {
    if (!invitationToken(QStringLiteral("coffermaster://einladung/") + *first)) std::abort();
  }
  return 0;
}
