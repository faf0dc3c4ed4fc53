#pragma once
// The one server-wide revision counter. A change takes the next revision inside its transaction
// and stamps every row it touches with it, so `GET /sync?since=N` finds exactly the rows changed
// after N. The horizon is the highest revision whose traces (tombstones, departures) may have
// been purged: a cursor below it can no longer be served incrementally.

#include <cstdint>

namespace coffermaster::server {

class Database;

struct RevisionState {
  std::int64_t current = 0;
  std::int64_t horizon = 0;
};

/// Inside a transaction: the revision for this change (one per transaction is enough).
std::int64_t nextRevision(Database &db);
RevisionState revisionState(Database &db);
/// Inside a transaction: records that changes up to `revision` may have been forgotten.
void raiseHorizon(Database &db, std::int64_t revision);

} // namespace coffermaster::server
