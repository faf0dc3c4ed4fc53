/*
 * Opens Envelope and WrappedKey JSON records with libsodium, turning every shape error into a
 * CryptoError. openEnvelope checks the key size, version, nonce and ciphertext in that order, then
 * runs an XChaCha20-Poly1305 decryption bound to the caller's label. unwrapKey checks the version,
 * decodes an 80-byte sealed box and opens it with the account's key pair. Both route base64url
 * failures through decodeForOpening, so they read as decrypt_failed.
 */
#include "crypto/envelope.h"

#include <cmath>

#include <sodium.h>

#include "crypto/base64url.h"
#include "crypto/crypto_error.h"

namespace coffermaster::cli {

namespace {

[[noreturn]] void fail(CryptoErrorCode code) { throw CryptoError(code); }

/// Decoding failures inside an envelope are reported as a failed decryption, not as an encoding error.
SecretBytes decodeForOpening(const nlohmann::json &text, std::optional<std::size_t> expectedLength) {
  try {
    return decodeBase64Url(text.get_ref<const std::string &>(), expectedLength);
  } catch (const CryptoError &) {
    // fail never returns, so there is no path that falls off the end of this function.
    fail(CryptoErrorCode::DecryptFailed);
  }
}

const nlohmann::json *member(const nlohmann::json &object, const char *name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

} // namespace

SecretBytes openEnvelope(const SecretBytes &key, const nlohmann::json &envelope, std::string_view label) {
  if (key.size() != kSymmetricKeyBytes) fail(CryptoErrorCode::InvalidKey);
  if (!envelope.is_object()) fail(CryptoErrorCode::DecryptFailed);
  const auto *v = member(envelope, "v");
  if (v == nullptr || !v->is_number()) fail(CryptoErrorCode::DecryptFailed);
  const double version = v->get<double>();
  // Order matters: a non-integral v such as 1.5 is decrypt_failed before the version test, while
  // an integral 2 is unsupported_version.
  if (!std::isfinite(version) || version != std::trunc(version)) fail(CryptoErrorCode::DecryptFailed);
  if (version != 1) fail(CryptoErrorCode::UnsupportedVersion);
  const auto *n = member(envelope, "n");
  const auto *c = member(envelope, "c");
  if (n == nullptr || c == nullptr || !n->is_string() || !c->is_string()) fail(CryptoErrorCode::DecryptFailed);
  const SecretBytes nonce = decodeForOpening(*n, kNonceBytes);
  const SecretBytes ciphertext = decodeForOpening(*c, std::nullopt);
  // Anything shorter than the 16-byte Poly1305 tag cannot be a ciphertext, and the subtraction
  // below would wrap around.
  if (ciphertext.size() < kTagBytes) fail(CryptoErrorCode::DecryptFailed);
  SecretBytes plaintext(ciphertext.size() - kTagBytes);
  unsigned long long written = 0;
  // The label is the additional data, so an envelope opened under any other label fails
  // authentication here.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plaintext.data(), &written, nullptr, ciphertext.data(), ciphertext.size(),
                                                 reinterpret_cast<const unsigned char *>(label.data()), label.size(),
                                                 nonce.data(), key.data()) != 0) {
    fail(CryptoErrorCode::DecryptFailed);
  }
  // written is the ciphertext size minus the tag; the resize keeps the size exact.
  plaintext.resize(written);
  return plaintext;
}

SecretBytes unwrapKey(const nlohmann::json &wrapped, const SecretBytes &publicKey, const SecretBytes &privateKey) {
  if (!wrapped.is_object()) fail(CryptoErrorCode::DecryptFailed);
  const auto *v = member(wrapped, "v");
  if (v == nullptr || !v->is_number()) fail(CryptoErrorCode::DecryptFailed);
  // Unlike envelopes, any number other than 1 (1.5 too) is a newer version here.
  if (v->get<double>() != 1) fail(CryptoErrorCode::UnsupportedVersion);
  const auto *c = member(wrapped, "c");
  if (c == nullptr || !c->is_string()) fail(CryptoErrorCode::DecryptFailed);
  // 80 bytes is a 32-byte key plus crypto_box_SEALBYTES (48), so the key buffer below is 32 bytes.
  const SecretBytes sealed = decodeForOpening(*c, kWrappedKeyBytes);
  // Key sizes are checked before crypto_box_seal_open, which reads keys of fixed size.
  if (publicKey.size() != kPublicKeyBytes || privateKey.size() != crypto_box_SECRETKEYBYTES) fail(CryptoErrorCode::DecryptFailed);
  SecretBytes key(sealed.size() - crypto_box_SEALBYTES);
  if (crypto_box_seal_open(key.data(), sealed.data(), sealed.size(), publicKey.data(), privateKey.data()) != 0) {
    fail(CryptoErrorCode::DecryptFailed);
  }
  if (key.size() != kSymmetricKeyBytes) fail(CryptoErrorCode::DecryptFailed);
  return key;
}

} // namespace coffermaster::cli
