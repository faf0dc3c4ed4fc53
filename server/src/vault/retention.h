#pragma once
// Forgetting what the server no longer owes anybody: the sealed payloads of tombstones after the
// restore window, and tombstones and departures after the retention period. Forgetting a
// tombstone raises the revision horizon, so clients whose cursor predates it start over instead
// of missing a deletion.

#include <cstdint>

namespace coffermaster::server {

class Database;
struct ServerConfig;

struct RetentionResult {
  std::int64_t payloadsDropped = 0;
  std::int64_t tombstonesForgotten = 0;
  std::int64_t departuresForgotten = 0;
};

/// One pass, in one transaction.
RetentionResult applyRetention(Database &db, const ServerConfig &config, std::int64_t nowMillis);

} // namespace coffermaster::server
