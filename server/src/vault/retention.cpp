/*
 * Runs one retention pass inside a single transaction. First it clears the kept payloads of
 * tombstones past the restore window. Then it deletes tombstone rows and departure rows past the
 * retention period, raising the revision horizon before each deletion so sync can tell that traces
 * are gone.
 */
#include "vault/retention.h"

#include "app/server_config.h"
#include "storage/database.h"
#include "vault/revisions.h"

namespace coffermaster::server {

namespace {

/// Deletes the rows older than `cutoff` and raises the horizon to their newest revision.
std::int64_t forget(Database &db, const char *table, const char *timeColumn, std::int64_t cutoff) {
  // The shared tail of the count and delete statements; rows with a NULL time are never touched,
  // and the cutoff is bound as a parameter.
  const std::string where = std::string(" FROM ") + table + " WHERE " + timeColumn + " IS NOT NULL AND " +
                            timeColumn + " <= ?";
  std::int64_t count = 0;
  std::int64_t newestRevision = 0;
  {
    // Measures before deleting: the count decides whether anything happens, and max(revision) is
    // the new horizon. For example, rows at revisions 40 and 57 older than the cutoff raise the
    // horizon to 57.
    auto newest = db.prepare("SELECT count(*), coalesce(max(revision), 0)" + where);
    newest.bind(1, cutoff);
    newest.step();
    count = newest.columnInt(0);
    newestRevision = newest.columnInt(1);
  }
  if (count == 0) return 0;
  // Raised in the caller's transaction together with the DELETE, so the deletion and the new
  // horizon commit together or not at all.
  raiseHorizon(db, newestRevision);
  db.prepare("DELETE" + where).bind(1, cutoff).run();
  return count;
}

} // namespace

RetentionResult applyRetention(Database &db, const ServerConfig &config, std::int64_t nowMillis) {
  RetentionResult result;
  Transaction tx(db);
  db.prepare("UPDATE items SET kept_payload = NULL WHERE deleted_at IS NOT NULL AND deleted_at <= ? "
             "AND kept_payload IS NOT NULL")
      .bind(1, nowMillis - config.restoreWindowMillis)
      .run();
  result.payloadsDropped = db.changes();
  // Payload dropping uses the restore window and row deletion uses the retention period, both
  // counted back from nowMillis; a tombstone past both loses its payload and then its row in the
  // same pass.
  result.tombstonesForgotten = forget(db, "items", "deleted_at", nowMillis - config.tombstoneRetentionMillis);
  result.departuresForgotten = forget(db, "departures", "departed_at", nowMillis - config.tombstoneRetentionMillis);
  tx.commit();
  return result;
}

} // namespace coffermaster::server
