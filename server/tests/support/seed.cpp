/*
 * Writes test data straight into a running server's database through the server's own storage
 * code. seedAccount checks the identity's setup bundle with the same reader the API uses and then
 * creates the account. seedMembership inserts an active membership together with its wrapped key.
 * seedPendingMembership adds a pending one. Each function opens its own database handle and
 * commits a single Transaction only after all its writes have run.
 */
#include "seed.h"

#include <stdexcept>

#include "accounts/account_bundle.h"
#include "auth/server_secret.h"
#include "sharing/member_store.h"
#include "storage/database.h"
#include "test_database.h"
#include "util/time_text.h"
#include "vault/revisions.h"

namespace coffermaster::testing {

using namespace coffermaster::server;

std::string seedAccount(const std::filesystem::path &dataDir, const TestIdentity &identity) {
  std::string why;
  // The secret is read from, or created in, server.secret in the data folder; on failure `why`
  // holds the reason, which becomes the exception text.
  auto secret = ServerSecret::loadOrCreate(dataDir / "server.secret", why);
  if (!secret) throw std::runtime_error(why);
  const nlohmann::json body = identity.setupBundle();
  ValidationErrors errors;
  // The bundle passes through the same reader a request body would, so a bundle that reader
  // rejects throws here and is never seeded.
  BodyReader reader(body, errors);
  const auto bundle = readAccountBundle(reader);
  if (!bundle) throw std::runtime_error("the test bundle is not valid");
  auto db = openTestDatabase(dataDir);
  Transaction tx(db);
  // Every seeded account gets the role "user"; a failure throws the error's code as the exception
  // text.
  const auto created = createAccount(db, *secret, *bundle, identity.email, "user", nowMillis());
  if (created.error) throw std::runtime_error(created.error->code);
  tx.commit();
  return created.userId;
}

void seedMembership(const std::filesystem::path &dataDir, const std::string &collectionId, const std::string &userId,
                    const std::string &role, const nlohmann::json &wrappedKey) {
  auto db = openTestDatabase(dataDir);
  Transaction tx(db);
  // One revision serves as the membership's active_since and as the collection's new revision, so
  // both changes carry the same number.
  const std::int64_t revision = nextRevision(db);
  db.prepare("INSERT INTO memberships(collection_id, user_id, role, status, active_since, created_at) "
             "VALUES (?, ?, ?, 'active', ?, ?)")
      .bind(1, collectionId)
      .bind(2, userId)
      .bind(3, role)
      .bind(4, revision)
      .bind(5, nowMillis())
      .run();
  // INSERT ... SELECT copies the collection's current key_version; when no collection has that id,
  // no key row is written and no error is raised.
  db.prepare("INSERT INTO wrapped_keys(collection_id, user_id, key_version, wrapped_key) "
             "SELECT ?, ?, key_version, ? FROM collections WHERE id = ?")
      .bind(1, collectionId)
      .bind(2, userId)
      .bind(3, wrappedKey.dump())
      .bind(4, collectionId)
      .run();
  db.prepare("UPDATE collections SET revision = ? WHERE id = ?").bind(1, revision).bind(2, collectionId).run();
  tx.commit();
}

void seedPendingMembership(const std::filesystem::path &dataDir, const std::string &collectionId,
                           const std::string &userId, const std::string &role) {
  auto db = openTestDatabase(dataDir);
  Transaction tx(db);
  // The pending member is stamped with a fresh revision and the current time.
  addPendingMember(db, collectionId, userId, role, {nextRevision(db), nowMillis()});
  tx.commit();
}

} // namespace coffermaster::testing
