#pragma once
// Where deep links arrive, from the launch of this process or forwarded by a second launch. The
// first valid invitation link puts its token into PendingInvitation, brings the window to the
// front and tells the page (`einladung-link`, no payload: the page takes the token by command).
// When no link of the list is valid, one line "Deep Link verworfen" goes to standard error and
// nothing else happens.

#include <QStringList>
#include <functional>
#include <string_view>

#include "pending_invitation.h"

namespace coffermaster::shell {

inline constexpr char kInvitationEvent[] = "einladung-link";
inline constexpr std::string_view kDeepLinkDiscardedLine = "Deep Link verworfen\n";

class DeepLinkInbox {
public:
  struct Reactions {
    std::function<void()> raiseWindow;
    std::function<void()> announceToPage;
    std::function<void(std::string_view line)> writeError;
  };

  DeepLinkInbox(PendingInvitation &pending, Reactions reactions)
      : m_pending(pending), m_reactions(std::move(reactions)) {}

  /// `links` are the deep-link URLs in the order received; an empty list changes nothing.
  void handle(const QStringList &links);

private:
  PendingInvitation &m_pending;
  Reactions m_reactions;
};

} // namespace coffermaster::shell
