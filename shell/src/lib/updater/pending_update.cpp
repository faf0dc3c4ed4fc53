#include "pending_update.h"

#include <utility>

namespace coffermaster::shell {

void Pending::replace(UpdateOffer offer) {
  const std::lock_guard lock(m_mutex);
  m_offer = std::move(offer);
}

void Pending::clear() {
  const std::lock_guard lock(m_mutex);
  m_offer.reset();
}

std::optional<UpdateOffer> Pending::take() {
  const std::lock_guard lock(m_mutex);
  return std::exchange(m_offer, std::nullopt);
}

} // namespace coffermaster::shell
