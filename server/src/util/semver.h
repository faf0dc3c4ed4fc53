#pragma once
// Semantic Versioning 2.0.0 precedence, as clients compare their own version with the server's
// policy: pre-releases are lower than the release, build metadata is ignored.
//
//   isLowerVersion("2.0.1-rc.1", "2.0.1") == true
//   isLowerVersion("banana", "2.0.0")     == std::nullopt   // not a version: no comparison

#include <optional>
#include <string_view>

namespace coffermaster::server {

/// Whether `version` has lower precedence than `other`; nullopt when either is not a version.
std::optional<bool> isLowerVersion(std::string_view version, std::string_view other);

} // namespace coffermaster::server
