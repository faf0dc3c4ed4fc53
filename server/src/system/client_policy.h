#pragma once
// Refuses clients older than the server's policy for their platform:
//   X-Client-Platform: desktop, X-Client-Version: 1.9.0, policy min_version 2.0.0
//   -> 426 client_update_required, details.min_version "2.0.0"
// Requests without these headers, for unknown platforms or with versions that are not
// Semantic Versioning are let through: only a known-old client is refused.

#include <map>
#include <optional>
#include <string>

#include "app/server_config.h"
#include "http/api_error.h"

namespace coffermaster::server {

std::optional<ApiError> clientVersionRefusal(const std::map<std::string, ClientVersions> &policy,
                                             const std::string &platform, const std::string &version);

} // namespace coffermaster::server
