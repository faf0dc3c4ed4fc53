#include "http/served_request.h"

#include <algorithm>
#include <chrono>

namespace coffermaster::server {

namespace {

thread_local ServedRequest *t_current = nullptr;

/// A body may take one second for every this many bytes it announces, on top of the base time.
constexpr std::size_t kBodyBytesPerSecond = 64 * 1024;
/// Announced sizes beyond any body limit are refused unread; this only keeps the sum in range.
constexpr std::size_t kLargestAnnouncement = std::size_t(1) << 32;

} // namespace

ServedRequest::ServedRequest(ConnectionStream &stream, const ConnectionLimits &limits)
    : m_stream(stream), m_limits(limits), m_outer(t_current) {
  t_current = this;
}

ServedRequest::~ServedRequest() { t_current = m_outer; }

ServedRequest *ServedRequest::current() { return t_current; }

void ServedRequest::expectBody(std::size_t announcedBytes) {
  m_bodyUnread = true;
  const auto allowance = std::chrono::seconds(m_limits.bodySeconds) +
                         std::chrono::seconds(std::min(announcedBytes, kLargestAnnouncement) / kBodyBytesPerSecond);
  m_stream.setReceiveDeadline(std::chrono::steady_clock::now() + allowance);
}

} // namespace coffermaster::server
