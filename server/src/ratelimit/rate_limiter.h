#pragma once
// Sliding-window limits on sign-in and recovery attempts, per client address and per e-mail
// address, kept in memory (a restart forgets them, which only ever favours the client).
//
//   RateLimiter limiter(policy);
//   if (auto wait = limiter.attempt("signin", request.remote_addr, email, nowMillis()))
//     return rateLimited(*wait);

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/server_config.h"
#include "http/api_error.h"

namespace coffermaster::server {

class RateLimiter {
public:
  explicit RateLimiter(RateLimitPolicy policy) : m_policy(policy) {}

  /// Counts one attempt of `family` for the address and, when not empty, the e-mail address.
  /// Over the limit nothing is counted and the answer is the number of seconds to wait.
  std::optional<std::int64_t> attempt(std::string_view family, std::string_view clientAddress,
                                      std::string_view email, std::int64_t nowMillis);

private:
  using Window = std::deque<std::int64_t>;
  /// Milliseconds until the window of `key` admits another attempt (0 when it does now).
  std::int64_t waitFor(const std::string &key, std::int64_t limit, std::int64_t nowMillis);
  void forgetIdle(std::int64_t nowMillis);

  RateLimitPolicy m_policy;
  std::mutex m_mutex;
  std::unordered_map<std::string, Window> m_windows;
  std::int64_t m_lastSweep = 0;
};

/// 429 rate_limited with the wait in details.retry_after (and, by the router, Retry-After).
ApiError rateLimited(std::int64_t seconds);

} // namespace coffermaster::server
