/*
 * Wraps libsodium's URL-safe unpadded Base64 codec. Decoding checks the length and alphabet first,
 * then decodes, then demands that re-encoding reproduce the input exactly.
 */
#include "util/base64url.h"

#include <algorithm>
#include <vector>

#include <sodium.h>

namespace coffermaster::server {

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

std::optional<std::size_t> decodedBase64UrlLength(std::size_t textLength) {
  // One leftover character carries only 6 bits, less than a byte, so that length is never valid.
  // 22 characters give 5*3 + (2-1) = 16 bytes; 7 give 3 + 2 = 5.
  if (textLength % 4 == 1) return std::nullopt;
  return textLength / 4 * 3 + (textLength % 4 == 0 ? 0 : textLength % 4 - 1);
}

std::optional<std::string> decodeBase64Url(std::string_view text) {
  const auto length = decodedBase64UrlLength(text.size());
  // Characters outside the alphabet, including '=' padding and whitespace, are refused before
  // libsodium sees them.
  if (!length || !std::ranges::all_of(text, isAlphabetChar)) return std::nullopt;
  std::string bytes(*length, '\0');
  std::size_t written = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size(), text.data(), text.size(),
                        nullptr, &written, nullptr, kVariant) != 0 ||
      written != *length) {
    return std::nullopt;
  }
  // Unused trailing bits must be zero: only the canonical spelling is accepted.
  if (encodeBase64Url(bytes) != text) return std::nullopt;
  return bytes;
}

} // namespace coffermaster::server
