#pragma once
// `Pending`: the update the last successful check found, waiting for an install. Checks replace
// or clear it, an install takes it out; the lock is held only for that one step, never across a
// network transfer.

#include <mutex>
#include <optional>

#include "release_feed.h"

namespace coffermaster::shell {

class Pending {
public:
  void replace(UpdateOffer offer);
  void clear();
  /// The waiting update, leaving none behind.
  std::optional<UpdateOffer> take();

private:
  std::mutex m_mutex;
  std::optional<UpdateOffer> m_offer;
};

} // namespace coffermaster::shell
