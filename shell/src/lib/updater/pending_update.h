#pragma once
// `Pending`: the update the last successful check found, waiting for an install. Checks replace
// or clear it, an install takes it out; the lock is held only for that one step, never across a
// network transfer.
//
// A check takes a ticket when it starts. An install that takes the update in the meantime makes
// that check's answer stale: it may no longer bring back an update that an install has taken
// (and perhaps refused) since, which needs a check started afterwards.
//
//   const auto ticket = pending.checkStarted();
//   ... fetch the feed ...
//   pending.replace(offer, ticket);

#include <cstdint>
#include <mutex>
#include <optional>

#include "release_feed.h"

namespace coffermaster::shell {

class Pending {
public:
  using CheckTicket = std::uint64_t;

  CheckTicket checkStarted();
  /// Both do nothing for a check that an install has made stale.
  void replace(UpdateOffer offer, CheckTicket ticket);
  void clear(CheckTicket ticket);
  /// The waiting update, leaving none behind.
  std::optional<UpdateOffer> take();

private:
  std::mutex m_mutex;
  std::optional<UpdateOffer> m_offer;
  std::uint64_t m_takes = 0; ///< how often an install took the update out
};

} // namespace coffermaster::shell
