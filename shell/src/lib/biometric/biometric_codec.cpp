#include "biometric_codec.h"

#include <sodium.h>

namespace coffermaster::shell {

namespace {
constexpr qsizetype kAccountBytes = 36;
} // namespace

bool isValidAccount(const QString &account) {
  const QByteArray bytes = account.toUtf8();
  if (bytes.size() != kAccountBytes) return false;
  for (const char byte : bytes) {
    const bool allowed = byte == '-' || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f');
    if (!allowed) return false;
  }
  return true;
}

std::optional<SecretBytes> decodeUnlockKey(const QString &text) {
  QByteArray encoded = text.toUtf8();
  // One byte of room beyond the key: a text of 33 or more bytes then fails on its length rather
  // than on a full buffer, and both end in the same refusal.
  SecretBytes key(kUnlockKeyBytes + 1);
  std::size_t decoded = 0;
  // Without an end pointer libsodium refuses trailing input; the URL-safe no-padding variant
  // refuses "=" and, like every variant, non-zero unused bits.
  const int failed = sodium_base642bin(key.data(), key.size(), encoded.constData(), static_cast<std::size_t>(encoded.size()),
                                       nullptr, &decoded, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  sodium_memzero(encoded.data(), static_cast<std::size_t>(encoded.size()));
  if (failed != 0 || decoded != kUnlockKeyBytes) return std::nullopt;
  key.shrink(kUnlockKeyBytes);
  return key;
}

QString encodeUnlockKey(const SecretBytes &key) {
  const std::size_t length = sodium_base64_encoded_len(key.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  QByteArray text(static_cast<qsizetype>(length), '\0');
  sodium_bin2base64(text.data(), length, key.data(), key.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  QString result = QString::fromLatin1(text.constData()); // stops at the terminating zero
  sodium_memzero(text.data(), length);
  return result;
}

} // namespace coffermaster::shell
