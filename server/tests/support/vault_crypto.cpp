/*
 * Plays the client side of the vault's cryptography with libsodium, so tests can send the server
 * real material. A password and a salt go through Argon2id to 64 bytes: the first half is the
 * master key, and the second half is keyed-hashed into the authentication hash, which is sent as
 * base64url. Secrets are sealed into JSON envelopes with XChaCha20-Poly1305 under a label used as
 * associated data, so an envelope opens only with the same key and label. Collection keys are
 * wrapped to a public key with sealed boxes. TestIdentity holds one account's material and builds
 * the setup, password-change and recovery bodies from it; the last two also replace its password
 * and salt.
 */
#include "vault_crypto.h"

#include <stdexcept>

#include <sodium.h>

namespace coffermaster::testing {

using nlohmann::json;

namespace {

// std::string doubles as the byte buffer, so its bytes are viewed as the unsigned chars libsodium
// takes.
const unsigned char *bytesOf(const std::string &s) { return reinterpret_cast<const unsigned char *>(s.data()); }

// Keyed BLAKE2b (crypto_generichash) with 32 bytes out; fixed context strings as messages turn one
// secret into separate values.
Bytes keyedHash(const Bytes &key, const std::string &message) {
  Bytes out(32, '\0');
  crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), out.size(), bytesOf(message), message.size(),
                     bytesOf(key), key.size());
  return out;
}

struct SodiumStart {
  SodiumStart() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  }
};
// libsodium must be initialised before any other call; this namespace-scope constant does it at
// static initialisation and throws if it fails.
const SodiumStart kSodiumStart;

} // namespace

json minimumKdf() { return {{"algorithm", "argon2id13"}, {"opslimit", 1}, {"memlimit", 8388608}}; }

Bytes randomBytes(std::size_t count) {
  Bytes bytes(count, '\0');
  randombytes_buf(bytes.data(), bytes.size());
  return bytes;
}

std::string toBase64Url(const Bytes &bytes) {
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // The encoded length counts a terminating NUL, which the encoder writes and the resize below
  // drops.
  std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytesOf(bytes), bytes.size(), variant);
  text.resize(text.size() - 1);
  return text;
}

Bytes fromBase64Url(const std::string &text) {
  // Decoded data is never longer than its text, so text.size() bytes are enough; the real length
  // comes back in `length`.
  Bytes bytes(text.size(), '\0');
  std::size_t length = 0;
  // No characters are ignored and padding is not accepted, so any character outside the URL-safe
  // alphabet makes decoding fail.
  if (sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size(), text.data(), text.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    throw std::runtime_error("not base64url: " + text);
  }
  bytes.resize(length);
  return bytes;
}

std::string newUuid() {
  Bytes b = randomBytes(16);
  // Sets version 4 in the high nibble of byte 6 and the RFC 4122 variant bits (10xx) in byte 8.
  b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);
  static const char *hex = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += hex[(static_cast<unsigned char>(b[i]) >> 4) & 0xF];
    text += hex[static_cast<unsigned char>(b[i]) & 0xF];
  }
  return text;
}

json seal(const Bytes &key, const std::string &plaintext, const std::string &label) {
  // A fresh random nonce for each envelope, stored in it as "n".
  const Bytes nonce = randomBytes(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  Bytes cipher(plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long length = 0;
  // The label is associated data: it is not stored in the envelope, but opening needs it
  // unchanged.
  crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char *>(cipher.data()), &length,
                                             bytesOf(plaintext), plaintext.size(), bytesOf(label), label.size(),
                                             nullptr, bytesOf(nonce), bytesOf(key));
  cipher.resize(length);
  return {{"v", 1}, {"n", toBase64Url(nonce)}, {"c", toBase64Url(cipher)}};
}

std::string open(const Bytes &key, const json &envelope, const std::string &label) {
  const Bytes nonce = fromBase64Url(envelope.at("n").get<std::string>());
  const Bytes cipher = fromBase64Url(envelope.at("c").get<std::string>());
  std::string plain(cipher.size(), '\0');
  unsigned long long length = 0;
  // A ciphertext shorter than the tag is refused before decrypting; a wrong key, label or nonce,
  // or any altered byte, fails the tag check.
  if (cipher.size() < crypto_aead_xchacha20poly1305_ietf_ABYTES ||
      crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.data()), &length, nullptr,
                                                 bytesOf(cipher), cipher.size(), bytesOf(label), label.size(),
                                                 bytesOf(nonce), bytesOf(key)) != 0) {
    throw std::runtime_error("the envelope does not open");
  }
  plain.resize(length);
  return plain;
}

json wrapKey(const Bytes &key, const Bytes &publicKey) {
  // A sealed box carries an ephemeral public key, so wrapping needs only the recipient's public
  // key and unwrapping needs both of its keys.
  Bytes sealed(key.size() + crypto_box_SEALBYTES, '\0');
  crypto_box_seal(reinterpret_cast<unsigned char *>(sealed.data()), bytesOf(key), key.size(), bytesOf(publicKey));
  return {{"v", 1}, {"c", toBase64Url(sealed)}};
}

Bytes unwrapKey(const json &wrapped, const Bytes &publicKey, const Bytes &privateKey) {
  const Bytes sealed = fromBase64Url(wrapped.at("c").get<std::string>());
  Bytes key(sealed.size() - crypto_box_SEALBYTES, '\0');
  if (crypto_box_seal_open(reinterpret_cast<unsigned char *>(key.data()), bytesOf(sealed), sealed.size(),
                           bytesOf(publicKey), bytesOf(privateKey)) != 0) {
    throw std::runtime_error("the wrapped key does not open");
  }
  return key;
}

std::string itemLabel(const std::string &itemId, const std::string &collectionId) {
  return "cm|v1|item|" + itemId + "|" + collectionId;
}

std::string collectionLabel(const std::string &collectionId) { return "cm|v1|collection|" + collectionId; }

DerivedKeys derive(const std::string &password, const Bytes &salt) {
  Bytes out(64, '\0');
  // Opslimit 1 and memlimit 8388608 match what minimumKdf announces.
  if (crypto_pwhash(reinterpret_cast<unsigned char *>(out.data()), out.size(), password.data(), password.size(),
                    bytesOf(salt), 1, 8388608, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("argon2id failed");
  }
  // Bytes 0–31 are the master key; bytes 32–63 are keyed-hashed with a fixed context, so the value
  // sent is derived from the other half than the master key.
  return {out.substr(0, 32), toBase64Url(keyedHash(out.substr(32), "cm|v1|auth-hash"))};
}

TestIdentity TestIdentity::create(const std::string &name, const std::string &email, const std::string &password) {
  // Initialised in field order: 16 random salt bytes, 32 zero bytes each for the public and
  // private key (filled by crypto_box_keypair below), 16 bytes of recovery entropy, the personal
  // collection's id and its 32-byte key.
  TestIdentity identity{name, email, password, randomBytes(16), Bytes(32, '\0'), Bytes(32, '\0'),
                        randomBytes(16), newUuid(), randomBytes(32)};
  crypto_box_keypair(reinterpret_cast<unsigned char *>(identity.publicKey.data()),
                     reinterpret_cast<unsigned char *>(identity.privateKey.data()));
  return identity;
}

// Runs Argon2id again on every call.
std::string TestIdentity::authHash() const { return derive(password, salt).authHash; }

std::string TestIdentity::recoveryAuthHash() const {
  // The recovery key is a keyed hash of the entropy, and its authentication hash is a second keyed
  // hash of that key under another context.
  return toBase64Url(keyedHash(keyedHash(recoveryEntropy, "cm|v1|recovery-key"), "cm|v1|recovery-auth"));
}

// The private key is sealed twice, under the master key and under the recovery key, and the
// recovery entropy is sealed under the master key; each envelope has its own label, so one cannot
// be opened in place of another.
json TestIdentity::setupBundle() const {
  const DerivedKeys keys = derive(password, salt);
  const Bytes recoveryKey = keyedHash(recoveryEntropy, "cm|v1|recovery-key");
  return {
      {"email", email},
      {"name", name},
      {"kdf", minimumKdf()},
      {"salt", toBase64Url(salt)},
      {"auth_hash", keys.authHash},
      {"public_key", toBase64Url(publicKey)},
      {"encrypted_private_key", seal(keys.masterKey, privateKey, "cm|v1|private-key|master")},
      {"recovery_encrypted_private_key", seal(recoveryKey, privateKey, "cm|v1|private-key|recovery")},
      {"encrypted_recovery_key", seal(keys.masterKey, recoveryEntropy, "cm|v1|recovery-key|master")},
      {"recovery_auth_hash", recoveryAuthHash()},
      {"private_collection",
       {{"id", personalCollectionId},
        {"encrypted_metadata",
         seal(personalCollectionKey, R"({"v":1,"name":"Privat","color":"#0E6E6A"})",
              collectionLabel(personalCollectionId))},
        {"wrapped_key", wrapKey(personalCollectionKey, publicKey)}}},
      {"device_name", "Chrome auf Linux"},
  };
}

json TestIdentity::changePassword(const std::string &newPassword) {
  // The current hash must come from the old password and salt, so it is taken before they are
  // replaced.
  const std::string current = authHash();
  password = newPassword;
  // A new salt on every change, so even the same password gives a new master key.
  salt = randomBytes(16);
  const DerivedKeys keys = derive(password, salt);
  return {{"current_auth_hash", current},
          {"kdf", minimumKdf()},
          {"salt", toBase64Url(salt)},
          {"auth_hash", keys.authHash},
          {"encrypted_private_key", seal(keys.masterKey, privateKey, "cm|v1|private-key|master")},
          {"encrypted_recovery_key", seal(keys.masterKey, recoveryEntropy, "cm|v1|recovery-key|master")}};
}

json TestIdentity::recover(const std::string &newPassword) {
  // Reuses the change body, which already replaced this identity's password and salt; the current
  // hash is removed and the recovery hash is sent in its place.
  json body = changePassword(newPassword);
  body.erase("current_auth_hash");
  body["email"] = email;
  body["recovery_auth_hash"] = recoveryAuthHash();
  body["device_name"] = "Firefox auf Windows";
  return body;
}

} // namespace coffermaster::testing
