#include "deep_link_inbox.h"

#include "invitation_link.h"

namespace coffermaster::shell {

void DeepLinkInbox::handle(const QStringList &links) {
  if (links.isEmpty()) return;
  const auto token = firstInvitationToken(links);
  if (!token) {
    // The line never carries the link: a near-valid link may hold a real token.
    m_reactions.writeError(kDeepLinkDiscardedLine);
    return;
  }
  m_pending.replace(*token);
  m_reactions.raiseWindow();
  m_reactions.announceToPage();
}

} // namespace coffermaster::shell
