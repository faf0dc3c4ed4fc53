#pragma once
// One line per request on standard error:
//   2026-12-16T10:02:03Z 127.0.0.1 GET /api/v1/meta 200
// Never a query string, a body or a header; path segments that carry secrets are masked.

#include <string>
#include <string_view>

namespace coffermaster::server {

/// The path as it may be logged: invitation tokens in the path become "…".
std::string redactPath(std::string_view path);

std::string requestLogLine(std::string_view remoteAddress, std::string_view method, std::string_view path,
                           int status);

} // namespace coffermaster::server
