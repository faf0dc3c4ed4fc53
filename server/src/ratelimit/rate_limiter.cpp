/*
 * Keeps sliding windows of attempt times per key in a bounded in-memory table. Each public call
 * takes the mutex, builds a key from family, kind and subject, and calls take. take prunes expired
 * times and either counts the attempt or returns the seconds to wait. windowFor and forgetIdle
 * keep m_byRecency ordered so that idle and least recent keys can be dropped from its back.
 */
#include "ratelimit/rate_limiter.h"

namespace coffermaster::server {

namespace {

std::string keyOf(std::string_view family, std::string_view kind, std::string_view subject) {
  std::string key;
  key.reserve(family.size() + kind.size() + subject.size() + 2);
  key.append(family).append(1, '|').append(kind).append(1, '|').append(subject);
  return key;
}

std::string failureSubject(std::string_view email, std::string_view clientAddress) {
  return std::string(email) + '|' + std::string(clientAddress);
}

} // namespace

void RateLimiter::forgetIdle(std::int64_t nowMillis) {
  const std::int64_t horizon = nowMillis - m_policy.windowSeconds * 1000;
  // Keys are ordered by their last counted attempt, so the idle ones are all at the back.
  while (!m_byRecency.empty()) {
    const auto found = m_windows.find(m_byRecency.back());
    // The sweep stops at a key whose newest time is still within the window; a key with no times
    // counts as idle.
    if (!found->second.times.empty() && found->second.times.back() > horizon) break;
    m_windows.erase(found);
    m_byRecency.pop_back();
  }
}

RateLimiter::Window &RateLimiter::windowFor(const std::string &key, std::int64_t nowMillis) {
  if (const auto found = m_windows.find(key); found != m_windows.end()) {
    // splice moves the node to the front without invalidating the iterator stored in age.
    m_byRecency.splice(m_byRecency.begin(), m_byRecency, found->second.age);
    return found->second;
  }
  forgetIdle(nowMillis);
  // Still full of live keys (a flood of fresh addresses): the least recent one goes.
  if (m_windows.size() >= m_maxTrackedKeys && !m_byRecency.empty()) {
    // Eviction only happens while adding a new key, so the key being counted is never the one
    // dropped.
    m_windows.erase(m_byRecency.back());
    m_byRecency.pop_back();
  }
  m_byRecency.push_front(key);
  return m_windows.emplace(key, Window{{}, m_byRecency.begin()}).first->second;
}

std::optional<std::int64_t> RateLimiter::take(const std::string &key, std::int64_t limit, std::int64_t nowMillis,
                                              bool record) {
  const std::int64_t windowMillis = m_policy.windowSeconds * 1000;
  if (const auto found = m_windows.find(key); found != m_windows.end()) {
    auto &times = found->second.times;
    // Times at or before now minus the window have left it.
    std::erase_if(times, [&](std::int64_t at) { return at <= nowMillis - windowMillis; });
    if (static_cast<std::int64_t>(times.size()) >= limit) {
      const std::int64_t wait = times.front() + windowMillis - nowMillis;
      // The wait is rounded up: with a 60 s window, the oldest time at 10000 ms and now at 65500
      // ms, the wait is 4500 ms, answered as 5 s. It is at least 1 s, because every kept time lies
      // inside the window.
      return (wait + 999) / 1000;
    }
  }
  // Over the limit, take returns above, so a refused attempt is never counted; only counting moves
  // the key to the front.
  if (record) windowFor(key, nowMillis).times.push_back(nowMillis);
  return std::nullopt;
}

std::optional<std::int64_t> RateLimiter::addressAttempt(std::string_view family, std::string_view clientAddress,
                                                        std::int64_t nowMillis) {
  std::lock_guard lock(m_mutex);
  forgetIdle(nowMillis);
  return take(keyOf(family, "address", clientAddress), m_policy.perAddress, nowMillis, true);
}

std::optional<std::int64_t> RateLimiter::emailAttempt(std::string_view family, std::string_view email,
                                                      std::int64_t nowMillis) {
  std::lock_guard lock(m_mutex);
  forgetIdle(nowMillis);
  return take(keyOf(family, "email", email), m_policy.perEmail, nowMillis, true);
}

std::optional<std::int64_t> RateLimiter::failureWait(std::string_view family, std::string_view email,
                                                     std::string_view clientAddress, std::int64_t nowMillis) {
  std::lock_guard lock(m_mutex);
  // record is false, so this check never adds a time or creates a key.
  return take(keyOf(family, "failed", failureSubject(email, clientAddress)), m_policy.perEmail, nowMillis, false);
}

void RateLimiter::recordFailure(std::string_view family, std::string_view email, std::string_view clientAddress,
                                std::int64_t nowMillis) {
  std::lock_guard lock(m_mutex);
  forgetIdle(nowMillis);
  auto &times = windowFor(keyOf(family, "failed", failureSubject(email, clientAddress)), nowMillis).times;
  // Concurrent failures may all have passed failureWait; the window still keeps only the limit.
  if (static_cast<std::int64_t>(times.size()) >= m_policy.perEmail) times.erase(times.begin());
  times.push_back(nowMillis);
}

std::size_t RateLimiter::trackedKeys() const {
  std::lock_guard lock(m_mutex);
  return m_windows.size();
}

ApiError rateLimited(std::int64_t seconds) {
  return ApiError{429, "rate_limited", "Too many attempts. Please wait.", {{"retry_after", seconds}}};
}

} // namespace coffermaster::server
