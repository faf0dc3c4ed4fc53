/*
 * Encodes and strictly decodes URL-safe Base64 without padding through libsodium. decodeBase64Url
 * checks the alphabet and length itself and predicts the decoded size before decoding. It then
 * re-encodes the result to refuse any non-canonical spelling, and finally checks the expected
 * length.
 */
#include "crypto/base64url.h"

#include <algorithm>

#include <sodium.h>

#include "crypto/crypto_error.h"

namespace coffermaster::cli {

namespace {

constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

bool isAlphabetChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

std::string encodeBase64Url(std::string_view bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                    kVariant);
  text.resize(text.size() - 1); // the encoder counts its terminating zero
  return text;
}

SecretString encodeSecretBase64Url(const SecretBytes &bytes) {
  SecretString text(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
  text.resize(text.size() - 1);
  return text;
}

SecretBytes decodeBase64Url(std::string_view text, std::optional<std::size_t> expectedLength) {
  // A tail of one character cannot carry a whole byte, so lengths such as 5 or 9 are refused up
  // front.
  if (text.size() % 4 == 1 || !std::ranges::all_of(text, isAlphabetChar)) throw CryptoError(CryptoErrorCode::InvalidEncoding);
  // Each full group of 4 characters gives 3 bytes and a tail of r characters gives r-1; for
  // example, 22 characters give 5*3 + (2-1) = 16 bytes, the size of a salt.
  const std::size_t length = text.size() / 4 * 3 + (text.size() % 4 == 0 ? 0 : text.size() % 4 - 1);
  SecretBytes bytes(length);
  std::size_t written = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &written, nullptr, kVariant) != 0 ||
      written != length) {
    throw CryptoError(CryptoErrorCode::InvalidEncoding);
  }
  // Unused trailing bits must be zero: only the canonical spelling is accepted.
  std::string again = encodeBase64Url(view(bytes));
  const bool canonical = again == text;
  // The re-encoded text holds the decoded bytes in ordinary memory, so it is zeroed before it
  // goes.
  wipe(again);
  if (!canonical) throw CryptoError(CryptoErrorCode::InvalidEncoding);
  if (expectedLength && bytes.size() != *expectedLength) throw CryptoError(CryptoErrorCode::InvalidEncoding);
  return bytes;
}

} // namespace coffermaster::cli
