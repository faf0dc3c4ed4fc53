/*
 * Turns a stored one-time-code secret into the current code: decodeBase32 yields the HMAC key,
 * computeTotp hashes the time-step counter with it, and truncate cuts the MAC down to decimal
 * digits. totpSecretOf builds the TotpSecret input from a parsed record's totp object, and
 * groupTotpCode only formats the result.
 */
#include "totp/totp_code.h"

#include <array>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

namespace coffermaster::cli {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

/// RFC 4226 dynamic truncation of an HMAC to `digits` decimal digits.
std::string truncate(const unsigned char *hmac, std::size_t length, int digits) {
  // The low four bits of the last MAC byte choose where four bytes are read; with SHA-1's 20 bytes
  // the offset is at most 15, so byte 18 is the furthest read. Masking the top bit keeps the value
  // to 31 bits.
  const unsigned offset = hmac[length - 1] & 0x0f;
  const std::uint32_t value = (static_cast<std::uint32_t>(hmac[offset] & 0x7f) << 24) |
                              (static_cast<std::uint32_t>(hmac[offset + 1]) << 16) |
                              (static_cast<std::uint32_t>(hmac[offset + 2]) << 8) | hmac[offset + 3];
  std::uint32_t modulus = 1;
  for (int i = 0; i < digits; ++i) modulus *= 10;
  // The remainder is left-padded with zeros to the full width: 4321 with 6 digits becomes
  // "004321".
  std::string code = std::to_string(value % modulus);
  return std::string(static_cast<std::size_t>(digits) - code.size(), '0') + code;
}

const EVP_MD *hashOf(TotpAlgorithm algorithm) {
  switch (algorithm) {
  case TotpAlgorithm::Sha256: return EVP_sha256();
  case TotpAlgorithm::Sha512: return EVP_sha512();
  // Any value other than Sha256 and Sha512 ends up with SHA-1.
  case TotpAlgorithm::Sha1: break;
  }
  return EVP_sha1();
}

} // namespace

SecretBytes decodeBase32(std::string_view text) {
  SecretBytes bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (const char raw : text) {
    if (raw == ' ' || raw == '\t' || raw == '\n' || raw == '\r' || raw == '=' || raw == '-') continue;
    const char c = raw >= 'a' && raw <= 'z' ? static_cast<char>(raw - 'a' + 'A') : raw;
    const auto value = kAlphabet.find(c);
    if (value == std::string_view::npos) throw std::invalid_argument("not a Base32 character");
    // At most 12 bits are pending here (fewer than 8 left plus 5 new), so keeping the low 16 bits
    // loses nothing while stopping the buffer from growing.
    buffer = ((buffer << 5) | static_cast<unsigned>(value)) & 0xffff;
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<unsigned char>((buffer >> bits) & 0xff));
    }
  }
  return bytes;
}

TotpCode computeTotp(const TotpSecret &secret, std::int64_t nowMillis) {
  const SecretBytes key = decodeBase32(view(secret.secret));
  const std::int64_t seconds = nowMillis / 1000;
  // Worked example: nowMillis 65000 with period 30 gives seconds 65, counter 2 and 30 - 5 = 25
  // seconds remaining.
  const auto counter = static_cast<std::uint64_t>(seconds / secret.period);
  std::array<unsigned char, 8> message{};
  for (int i = 0; i < 8; ++i) message[static_cast<std::size_t>(7 - i)] = static_cast<unsigned char>(counter >> (8 * i));
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int macLength = 0;
  if (HMAC(hashOf(secret.algorithm), key.data(), static_cast<int>(key.size()), message.data(), message.size(), mac.data(),
           &macLength) == nullptr) {
    throw std::runtime_error("HMAC failed");
  }
  TotpCode code{truncate(mac.data(), macLength, secret.digits),
                secret.period - static_cast<int>(seconds % secret.period)};
  sodium_memzero(mac.data(), mac.size());
  return code;
}

TotpSecret totpSecretOf(const SecretJson &totp) {
  // An algorithm other than "SHA256" or "SHA512" falls back to SHA-1; at() throws when any of the
  // four members is missing.
  const auto &algorithm = totp.at("algorithm").get_ref<const SecretString &>();
  return {totp.at("secret").get<SecretString>(),
          algorithm == "SHA256"   ? TotpAlgorithm::Sha256
          : algorithm == "SHA512" ? TotpAlgorithm::Sha512
                                  : TotpAlgorithm::Sha1,
          totp.at("digits").get<int>(), totp.at("period").get<int>()};
}

std::string groupTotpCode(std::string_view code) {
  // The first group takes the extra digit of an odd length: "12345" becomes "123 45".
  const std::size_t split = (code.size() + 1) / 2;
  return std::string(code.substr(0, split)) + " " + std::string(code.substr(split));
}

} // namespace coffermaster::cli
