#pragma once
// Invitation links: coffermaster://einladung/<token>, the token being 43 characters of Base64url
// text. Everything else (another scheme or host, a port, user info, a query or fragment, even an
// empty one, a second path segment, a trailing slash) is refused.
//
//   invitationToken(u"coffermaster://einladung/" + token43)  ->  token43
//   invitationToken(u"coffermaster://EINLADUNG/" + token43)  ->  nullopt (host case is kept)

#include <QString>
#include <QStringList>
#include <optional>

namespace coffermaster::shell {

inline constexpr char kDeepLinkScheme[] = "coffermaster";
inline constexpr char kInvitationHost[] = "einladung";
inline constexpr int kInvitationLinkMaxBytes = 128;
inline constexpr int kInvitationTokenLength = 43;

/// The token of a valid invitation link, checked rule by rule in a fixed order.
std::optional<QString> invitationToken(const QString &link);

/// The token of the first valid link of the list; later links are not examined.
std::optional<QString> firstInvitationToken(const QStringList &links);

/// The arguments of a launch (program name first) that are URLs of the deep-link scheme; only
/// these take the deep-link path, every other argument is ignored.
QStringList deepLinkArguments(const QStringList &arguments);

} // namespace coffermaster::shell
