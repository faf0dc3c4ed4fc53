#pragma once
// Times are kept as milliseconds since the epoch and shown as ISO 8601 UTC texts:
//   formatTime(1765879323000) == "2025-12-16T10:02:03.000Z"

#include <cstdint>
#include <string>

namespace coffermaster::server {

std::int64_t nowMillis();
std::string formatTime(std::int64_t millis);


} // namespace coffermaster::server
