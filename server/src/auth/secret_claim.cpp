/*
 * Records a fingerprint of the server secret in server_settings, or checks the one already there,
 * inside one transaction, so that a database stays tied to one secret.
 */
#include "auth/secret_claim.h"

#include "auth/server_secret.h"
#include "storage/database.h"
#include "util/base64url.h"

namespace coffermaster::server {

std::string secretFingerprint(const ServerSecret &secret) {
  // The purpose and message are fixed, so the fingerprint depends on the secret alone and is the
  // same in every process that holds it.
  return encodeBase64Url(secret.keyedHash("secret-fingerprint", "coffermaster"));
}

std::optional<std::string> claimServerSecret(Database &db, const ServerSecret &secret) {
  const std::string mine = secretFingerprint(secret);
  Transaction tx(db);
  auto stored = db.prepare("SELECT value FROM server_settings WHERE key = 'secret_fingerprint'");
  if (stored.step()) {
    // A matching fingerprint returns nullopt without writing; a different one yields the refusal
    // text.
    if (stored.columnText(0) == mine) return std::nullopt;
    return "the database was written with another server secret: every server on one database needs the "
           "secret file of the server that created it (secret_file in the configuration, or server.secret "
           "in the data folder)";
  }
  // Only a database with no fingerprint yet reaches this point, and the insert is committed with
  // the transaction that found none.
  db.prepare("INSERT INTO server_settings(key, value) VALUES ('secret_fingerprint', ?)").bind(1, mine).run();
  tx.commit();
  return std::nullopt;
}

} // namespace coffermaster::server
