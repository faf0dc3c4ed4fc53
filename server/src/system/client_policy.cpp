/*
 * Looks up the platform's minimum version and refuses with 426 only when both versions parse and
 * the client's is strictly lower.
 */
#include "system/client_policy.h"

#include "util/semver.h"

namespace coffermaster::server {

std::optional<ApiError> clientVersionRefusal(const std::map<std::string, ClientVersions> &policy,
                                             const std::string &platform, const std::string &version) {
  const auto rule = policy.find(platform);
  if (rule == policy.end() || version.empty()) return std::nullopt;
  // nullopt (unparsable text) and false both let the request through.
  if (isLowerVersion(version, rule->second.minVersion) != true) return std::nullopt;
  return ApiError{426, "client_update_required", "This version is too old for the server.",
                  {{"min_version", rule->second.minVersion}}};
}

} // namespace coffermaster::server
