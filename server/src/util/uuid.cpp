/*
 * Draws 16 random bytes from libsodium, stamps the version and variant bits, and formats them as
 * lower-case hex in 8-4-4-4-12 groups.
 */
#include "util/uuid.h"

#include <array>
#include <cstdio>

#include <sodium.h>

namespace coffermaster::server {

std::string newUuid() {
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // The high nibble of byte 6 becomes 4 (version 4), and the top two bits of byte 8 become 10 (the
  // RFC 4122 variant).
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string text;
  char hex[3];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += hex;
  }
  return text;
}

} // namespace coffermaster::server
