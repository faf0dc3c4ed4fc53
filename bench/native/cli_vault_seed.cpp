// Seeds a fresh data folder with one account that a client can really open, and a number of
// entries sealed the way the page seals them, written straight through the server's storage code
// in one transaction. The command-line client's benchmark reads this vault:
//   cli_vault_seed DATA_DIR ITEMS PASSWORD
//   {"email": "bench@example.test", "auth_hash": "…", "collection_id": "…", "first_title": "…"}
// The key derivation uses the server's default parameters, so timings include a realistic one.

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include <sodium.h>

#include "accounts/account_bundle.h"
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

// entryRecord picks among these ten words by index modulo 10 with different multipliers. The
// title, URL host, note word and tag of one entry therefore differ: i=3 gives "reise", "mail",
// "handy".
constexpr std::string_view kWords[] = {"bank", "mail", "shop", "reise", "arbeit", "cloud", "forum", "spiel", "strom", "handy"};

// Random bytes from libsodium in a string, used for the salt, nonces, entropy and the collection
// key.
std::string random(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return raw;
}

// BLAKE2b with the label as the message and the secret as the key, 32 bytes out. The callers pass
// 32- and 16-byte secrets, both within the key sizes it accepts.
std::string keyedHash(std::string_view label, std::string_view secret) {
  std::string hash(32, '\0');
  crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), hash.size(), reinterpret_cast<const unsigned char *>(label.data()),
                     label.size(), reinterpret_cast<const unsigned char *>(secret.data()), secret.size());
  return hash;
}

// XChaCha20-Poly1305 with a fresh random 24-byte nonce and the label as associated data, so the
// ciphertext only opens under the same label. Every caller passes a 32-byte key.
json seal(std::string_view key, std::string_view plaintext, std::string_view label) {
  const std::string nonce = random(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  // The ciphertext is the plaintext length plus the 16-byte tag.
  std::string ciphertext(plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char *>(ciphertext.data()), &written,
                                             reinterpret_cast<const unsigned char *>(plaintext.data()), plaintext.size(),
                                             reinterpret_cast<const unsigned char *>(label.data()), label.size(), nullptr,
                                             reinterpret_cast<const unsigned char *>(nonce.data()),
                                             reinterpret_cast<const unsigned char *>(key.data()));
  return {{"v", 1}, {"n", encodeBase64Url(nonce)}, {"c", encodeBase64Url(ciphertext)}};
}

/// A typical mix, as the page's own benchmark makes it: mostly logins, every fifth a note, every
/// seventh with a one-time code, one tag each.
std::string entryRecord(int i, const std::string &timestamp) {
  // i=10 gives "bank" and a note, since 10 % 5 == 0.
  const std::string word(kWords[i % 10]);
  const bool note = i % 5 == 0;
  // ordered_json keeps the fields in the order written, so the sealed text has a stable layout.
  nlohmann::ordered_json record = {
      {"v", 1},
      {"type", note ? "note" : "password"},
      {"title", word + " Konto " + std::to_string(i)},
      {"username", note ? json(nullptr) : json("person" + std::to_string(i) + "@example.org")},
      {"password", note ? json(nullptr) : json("pw-" + std::to_string(i) + "-" + word)},
      {"urls", note ? json::array() : json::array({"https://" + std::string(kWords[(i * 7) % 10]) + ".example.org/login"})},
      {"totp", !note && i % 7 == 0 ? json{{"secret", "JBFHX9CSUMMI2IFV"}, {"algorithm", "SHA1"}, {"digits", 6}, {"period", 30}}
                                  : json(nullptr)},
      {"notes", note ? "# Notiz " + std::to_string(i) + "\n- Zugang f\u00fcr **" + std::string(kWords[(i * 9) % 10]) + "**" : ""},
      {"tags", json::array({std::string(kWords[(i * 3) % 10])})},
      {"password_history", json::array()},
      {"password_changed_at", note ? json(nullptr) : json(timestamp)},
      {"created_at", timestamp},
      {"updated_at", timestamp}};
  return record.dump();
}

} // namespace

int main(int argc, char **argv) {
  int items = 0;
  // The item count must start with a number. A negative count parses and simply seeds no entries.
  if (argc != 4 || std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), items).ec != std::errc{}) {
    std::cerr << "usage: cli_vault_seed DATA_DIR ITEMS PASSWORD\n";
    return 2;
  }
  if (sodium_init() < 0) return 1;
  const std::string password = argv[3];
  const Kdf kdf; // the server's defaults
  AccountBundle bundle;
  bundle.name = "Bench";
  bundle.kdf = kdf;
  const std::string salt = random(16);
  bundle.salt = encodeBase64Url(salt);
  std::string derived(64, '\0');
  // 64 bytes: the first half becomes the master key, and the second half is only used keyed into
  // the auth hash.
  if (crypto_pwhash(reinterpret_cast<unsigned char *>(derived.data()), derived.size(), password.data(), password.size(),
                    reinterpret_cast<const unsigned char *>(salt.data()), static_cast<unsigned long long>(kdf.opslimit),
                    static_cast<std::size_t>(kdf.memlimit), crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return 1;
  }
  const std::string masterKey = derived.substr(0, 32);
  bundle.authHash = encodeBase64Url(keyedHash("cm|v1|auth-hash", derived.substr(32)));
  std::string publicKey(crypto_box_PUBLICKEYBYTES, '\0');
  std::string privateKey(crypto_box_SECRETKEYBYTES, '\0');
  // The private key is sealed twice, under the master key and under the recovery key, so either
  // can recover it.
  crypto_box_keypair(reinterpret_cast<unsigned char *>(publicKey.data()), reinterpret_cast<unsigned char *>(privateKey.data()));
  bundle.publicKey = encodeBase64Url(publicKey);
  bundle.encryptedPrivateKey = seal(masterKey, privateKey, "cm|v1|private-key|master");
  // The same 16 bytes of entropy give both the recovery key and the recovery auth hash. The
  // different labels keep the two values unrelated.
  const std::string entropy = random(16);
  const std::string recoveryKey = keyedHash("cm|v1|recovery-key", entropy);
  bundle.recoveryEncryptedPrivateKey = seal(recoveryKey, privateKey, "cm|v1|private-key|recovery");
  bundle.encryptedRecoveryKey = seal(masterKey, entropy, "cm|v1|recovery-key|master");
  bundle.recoveryAuthHash = encodeBase64Url(keyedHash("cm|v1|recovery-auth", entropy));
  bundle.collectionId = newUuid();
  const std::string collectionKey = random(32);
  // The collection id in the label binds the metadata to this collection.
  bundle.collectionMetadata = seal(collectionKey, R"({"v":1,"name":"Privat","color":"#0E6E6A"})", "cm|v1|collection|" + bundle.collectionId);
  // The sealed box adds crypto_box_SEALBYTES, and only the holder of the private key can open it.
  std::string wrapped(collectionKey.size() + crypto_box_SEALBYTES, '\0');
  crypto_box_seal(reinterpret_cast<unsigned char *>(wrapped.data()), reinterpret_cast<const unsigned char *>(collectionKey.data()),
                  collectionKey.size(), reinterpret_cast<const unsigned char *>(publicKey.data()));
  bundle.collectionWrappedKey = {{"v", 1}, {"c", encodeBase64Url(wrapped)}};
  bundle.deviceName = "bench";

  const std::filesystem::path data = argv[1];
  std::filesystem::create_directories(data);
  std::string why;
  // The server secret is read from the data folder, or created there when it is missing.
  auto secret = ServerSecret::loadOrCreate(data / "server.secret", why);
  if (!secret) {
    std::cerr << why << '\n';
    return 1;
  }
  auto db = Database::open(data / "coffermaster.sqlite3");
  // Migrates before the transaction starts, so the tables exist when the account and entries are
  // written.
  migrateSchema(db);
  Transaction tx(db);
  const std::int64_t now = nowMillis();
  const auto created = createAccount(db, *secret, bundle, "bench@example.test", "admin", now);
  if (created.error) {
    std::cerr << created.error->code << '\n';
    return 1;
  }
  for (int i = 0; i < items; ++i) {
    const std::string id = newUuid();
    // Spaces entries a minute apart, oldest first: with 3 items, i=0 is now minus 180000 ms and
    // i=2 is now minus 60000 ms.
    const std::string timestamp = formatTime(now - static_cast<std::int64_t>(items - i) * 60'000);
    // The label joins the item id and the collection id, matching the collection key the entry is
    // sealed with. Each entry takes the next revision within the same transaction.
    insertItem(db, bundle.collectionId,
               {id, 1, seal(collectionKey, entryRecord(i, timestamp), "cm|v1|item|" + id + "|" + bundle.collectionId), created.userId,
                nextRevision(db), now});
  }
  // The account and all entries are committed together.
  tx.commit();
  // Wipes the derived bytes after the last use of the keys taken from them.
  sodium_memzero(derived.data(), derived.size());
  std::cout << json{{"email", "bench@example.test"}, {"auth_hash", bundle.authHash}, {"collection_id", bundle.collectionId}}
            << std::endl;
  return 0;
}
