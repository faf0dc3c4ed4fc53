#pragma once
// Sliding-window limits on requests per client address, per e-mail address, and on failed
// sign-ins per e-mail address and client together, kept in memory (a restart forgets them,
// which only ever favours the client). The table is bounded: beyond `maxTrackedKeys` the key
// used least recently is forgotten first.
//
//   RateLimiter limiter(policy);
//   if (auto wait = limiter.addressAttempt("signin", request.remote_addr, nowMillis()))
//     return rateLimited(*wait);

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/server_config.h"
#include "http/api_error.h"

namespace coffermaster::server {

class RateLimiter {
public:
  /// About 200 bytes per key at most, so the default bounds the table at a few tens of megabytes.
  static constexpr std::size_t kDefaultMaxTrackedKeys = 100000;

  explicit RateLimiter(RateLimitPolicy policy, std::size_t maxTrackedKeys = kDefaultMaxTrackedKeys)
      : m_policy(policy), m_maxTrackedKeys(maxTrackedKeys) {}

  /// Counts one request of `family` from the client address (at most `per_address` per window).
  /// Over the limit nothing is counted and the answer is the number of seconds to wait.
  std::optional<std::int64_t> addressAttempt(std::string_view family, std::string_view clientAddress,
                                             std::int64_t nowMillis);
  /// The same for the e-mail address a request names (at most `per_email` per window).
  std::optional<std::int64_t> emailAttempt(std::string_view family, std::string_view email, std::int64_t nowMillis);

  /// Seconds to wait while this client has failed `per_email` times for this e-mail address
  /// within the window; counts nothing. Other clients' failures never hold this one up.
  std::optional<std::int64_t> failureWait(std::string_view family, std::string_view email,
                                          std::string_view clientAddress, std::int64_t nowMillis);
  void recordFailure(std::string_view family, std::string_view email, std::string_view clientAddress,
                     std::int64_t nowMillis);

  std::size_t trackedKeys() const;

private:
  struct Window {
    std::vector<std::int64_t> times; ///< oldest first, at most the limit
    std::list<std::string>::iterator age;
  };

  /// Counts under `key` when `record` and the window has room; the wait in seconds otherwise.
  std::optional<std::int64_t> take(const std::string &key, std::int64_t limit, std::int64_t nowMillis, bool record);
  Window &windowFor(const std::string &key, std::int64_t nowMillis);
  void forgetIdle(std::int64_t nowMillis);

  RateLimitPolicy m_policy;
  std::size_t m_maxTrackedKeys;
  mutable std::mutex m_mutex;
  std::unordered_map<std::string, Window> m_windows;
  /// Keys by their last counted attempt, the most recent first.
  std::list<std::string> m_byRecency;
};

/// 429 rate_limited with the wait in details.retry_after (and, by the router, Retry-After).
ApiError rateLimited(std::int64_t seconds);

} // namespace coffermaster::server
