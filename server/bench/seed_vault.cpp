// Seeds a fresh data folder (or, given an address, an empty PostgreSQL database) with one account
// and a number of items, written straight through the server's storage code in one transaction,
// so that benchmarks measure serving rather than seeding. Prints what a client needs to sign in:
//   coffermaster-server-seed DATA_DIR ITEMS [postgresql://...]
//   {"email": "bench@example.test", "auth_hash": "…", "collection_id": "…"}

#include <charconv>
#include <iostream>
#include <string>

#include <sodium.h>

#include "accounts/account_bundle.h"
#include "auth/secret_claim.h"
#include "auth/server_secret.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "util/base64url.h"
#include "util/time_text.h"
#include "util/uuid.h"
#include "vault/item_store.h"
#include "vault/revisions.h"

using namespace coffermaster::server;
using nlohmann::json;

namespace {

std::string randomText(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return encodeBase64Url(raw);
}

json envelope(std::size_t plaintextBytes) {
  return {{"v", 1}, {"n", randomText(24)}, {"c", randomText(plaintextBytes + 16)}};
}

AccountBundle benchBundle() {
  AccountBundle bundle;
  bundle.name = "Bench";
  bundle.salt = randomText(16);
  bundle.authHash = randomText(32);
  bundle.publicKey = randomText(32);
  bundle.encryptedPrivateKey = envelope(32);
  bundle.recoveryEncryptedPrivateKey = envelope(32);
  bundle.encryptedRecoveryKey = envelope(16);
  bundle.recoveryAuthHash = randomText(32);
  bundle.collectionId = newUuid();
  bundle.collectionMetadata = envelope(48);
  bundle.collectionWrappedKey = {{"v", 1}, {"c", randomText(80)}};
  bundle.deviceName = "bench";
  return bundle;
}

} // namespace

int main(int argc, char **argv) {
  int items = 0;
  if ((argc != 3 && argc != 4) || std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), items).ec != std::errc{}) {
    std::cerr << "usage: coffermaster-server-seed DATA_DIR ITEMS [postgresql://...]\n";
    return 2;
  }
  if (sodium_init() < 0) return 1;
  const std::filesystem::path data = argv[1];
  std::filesystem::create_directories(data);
  std::string why;
  auto secret = ServerSecret::loadOrCreate(data / "server.secret", why);
  if (!secret) {
    std::cerr << why << '\n';
    return 1;
  }
  auto db = argc == 4 ? Database::connect(argv[3]) : Database::open(data / "coffermaster.sqlite3");
  migrateSchema(db);
  if (auto refusal = claimServerSecret(db, *secret)) {
    std::cerr << *refusal << '\n';
    return 1;
  }
  const AccountBundle bundle = benchBundle();
  Transaction tx(db);
  const std::int64_t now = nowMillis();
  const auto created = createAccount(db, *secret, bundle, "bench@example.test", "admin", now);
  if (created.error) {
    std::cerr << created.error->code << '\n';
    return 1;
  }
  // A typical login entry seals to a few hundred bytes.
  for (int i = 0; i < items; ++i) {
    insertItem(db, bundle.collectionId, {newUuid(), 1, envelope(600), created.userId, nextRevision(db), now});
  }
  tx.commit();
  std::cout << json{{"email", "bench@example.test"}, {"auth_hash", bundle.authHash}, {"collection_id", bundle.collectionId}}
            << std::endl;
  return 0;
}
