/*
 * Builds one log line per request: a UTC timestamp, the client address, the method, the path with
 * any secret segment masked, and the status.
 */
#include "http/request_log.h"

#include <array>
#include <ctime>

namespace coffermaster::server {

namespace {

// Paths whose next segment is a bearer secret (an invitation token works like a password).
constexpr std::array kSecretSegmentPrefixes = {
    std::string_view("/einladung/"),
    std::string_view("/api/v1/invitations/"),
};

} // namespace

// The first matching prefix wins. Example: "/api/v1/invitations/abc/accept" becomes
// "/api/v1/invitations/…/accept". A path that is only a prefix is returned unchanged.
std::string redactPath(std::string_view path) {
  for (const auto prefix : kSecretSegmentPrefixes) {
    if (!path.starts_with(prefix) || path.size() == prefix.size()) continue;
    const auto rest = path.substr(prefix.size());
    const auto slash = rest.find('/');
    std::string masked(prefix);
    masked += "…";
    if (slash != std::string_view::npos) masked += rest.substr(slash);
    return masked;
  }
  return std::string(path);
}

std::string requestLogLine(std::string_view remoteAddress, std::string_view method, std::string_view path,
                           int status) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // Sized from a sample of the format: twenty characters plus the terminator.
  char stamp[sizeof "2026-12-16T10:02:03Z"];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);

  const std::string loggablePath = redactPath(path);
  std::string line(stamp);
  // Each field gets a leading space, and the status comes last.
  for (const std::string_view part : {remoteAddress, method, std::string_view(loggablePath)}) {
    line += ' ';
    line += part;
  }
  return line + ' ' + std::to_string(status);
}

} // namespace coffermaster::server
