/*
 * Guards the waiting offer with one mutex. Each take bumps a counter, and a check's ticket is that
 * counter's value when the check began, so ticket 3 is ignored once a take has made it 4.
 */
#include "pending_update.h"

#include <utility>

namespace coffermaster::shell {

Pending::CheckTicket Pending::checkStarted() {
  const std::lock_guard lock(m_mutex);
  return m_takes;
}

void Pending::replace(UpdateOffer offer, CheckTicket ticket) {
  const std::lock_guard lock(m_mutex);
  if (ticket == m_takes) m_offer = std::move(offer);
}

void Pending::clear(CheckTicket ticket) {
  const std::lock_guard lock(m_mutex);
  if (ticket == m_takes) m_offer.reset();
}

std::optional<UpdateOffer> Pending::take() {
  const std::lock_guard lock(m_mutex);
  ++m_takes;
  return std::exchange(m_offer, std::nullopt);
}

} // namespace coffermaster::shell
