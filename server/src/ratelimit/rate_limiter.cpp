#include "ratelimit/rate_limiter.h"

#include <algorithm>

namespace coffermaster::server {

std::int64_t RateLimiter::waitFor(const std::string &key, std::int64_t limit, std::int64_t nowMillis) {
  Window &window = m_windows[key];
  const std::int64_t windowMillis = m_policy.windowSeconds * 1000;
  while (!window.empty() && window.front() <= nowMillis - windowMillis) window.pop_front();
  if (static_cast<std::int64_t>(window.size()) < limit) return 0;
  return window.front() + windowMillis - nowMillis;
}

void RateLimiter::forgetIdle(std::int64_t nowMillis) {
  const std::int64_t windowMillis = m_policy.windowSeconds * 1000;
  if (nowMillis - m_lastSweep < windowMillis) return;
  m_lastSweep = nowMillis;
  std::erase_if(m_windows, [&](const auto &entry) {
    return entry.second.empty() || entry.second.back() <= nowMillis - windowMillis;
  });
}

std::optional<std::int64_t> RateLimiter::attempt(std::string_view family, std::string_view clientAddress,
                                                 std::string_view email, std::int64_t nowMillis) {
  std::lock_guard lock(m_mutex);
  forgetIdle(nowMillis);
  const std::string addressKey = std::string(family) + "|address|" + std::string(clientAddress);
  const std::string emailKey = std::string(family) + "|email|" + std::string(email);
  std::int64_t wait = waitFor(addressKey, m_policy.perAddress, nowMillis);
  if (!email.empty()) wait = std::max(wait, waitFor(emailKey, m_policy.perEmail, nowMillis));
  if (wait > 0) return (wait + 999) / 1000;
  m_windows[addressKey].push_back(nowMillis);
  if (!email.empty()) m_windows[emailKey].push_back(nowMillis);
  return std::nullopt;
}

ApiError rateLimited(std::int64_t seconds) {
  return ApiError{429, "rate_limited", "Too many attempts. Please wait.", {{"retry_after", seconds}}};
}

} // namespace coffermaster::server
