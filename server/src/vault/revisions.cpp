/*
 * Reads and advances the single row (id 1) of revision_state, which holds the server-wide revision
 * counter and the horizon.
 */
#include "vault/revisions.h"

#include "storage/database.h"

namespace coffermaster::server {

std::int64_t nextRevision(Database &db) {
  // Increments and reads in one statement through RETURNING, so the value returned is the one now
  // stored; with no row there is no result and this throws.
  auto statement = db.prepare("UPDATE revision_state SET current = current + 1 WHERE id = 1 RETURNING current");
  if (!statement.step()) throw DatabaseError("the revision counter is missing");
  return statement.columnInt(0);
}

RevisionState revisionState(Database &db) {
  auto statement = db.prepare("SELECT current, horizon FROM revision_state WHERE id = 1");
  if (!statement.step()) throw DatabaseError("the revision counter is missing");
  return {statement.columnInt(0), statement.columnInt(1)};
}

void raiseHorizon(Database &db, std::int64_t revision) {
  // The `horizon < ?1` condition keeps the horizon from going down: raising it to a lower revision
  // changes nothing.
  db.prepare("UPDATE revision_state SET horizon = ?1 WHERE id = 1 AND horizon < ?1").bind(1, revision).run();
}

} // namespace coffermaster::server
