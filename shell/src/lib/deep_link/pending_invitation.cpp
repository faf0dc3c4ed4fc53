/*
 * One mutex guards the single token slot; replace overwrites it, take returns and empties it in
 * one locked step.
 */
#include "pending_invitation.h"

#include <utility>

namespace coffermaster::shell {

void PendingInvitation::replace(const QString &token) {
  const std::lock_guard lock(m_mutex);
  m_token = token;
}

std::optional<QString> PendingInvitation::take() {
  const std::lock_guard lock(m_mutex);
  return std::exchange(m_token, std::nullopt);
}

} // namespace coffermaster::shell
