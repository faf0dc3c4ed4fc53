#pragma once
// Time-based one-time codes (RFC 6238) from an entry's stored secret, as the page computes them:
// Base32 secret, HMAC with SHA-1, SHA-256 or SHA-512, 6 or 8 digits, a period of 15-120 seconds.
//
//   TotpCode now = computeTotp({"JBSWY3DPEHPK3PXP", TotpAlgorithm::Sha1, 6, 30}, unixMillis());

#include <cstdint>
#include <string>
#include <string_view>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

enum class TotpAlgorithm { Sha1, Sha256, Sha512 };

struct TotpSecret {
  SecretString secret;
  TotpAlgorithm algorithm = TotpAlgorithm::Sha1;
  int digits = 6;
  int period = 30;
};

struct TotpCode {
  std::string code;
  int secondsRemaining = 0;
};

/// RFC 4648 Base32, forgiving about blanks, "=", "-" and case; leftover bits are dropped. Throws
/// std::invalid_argument for a character outside the alphabet.
SecretBytes decodeBase32(std::string_view text);

TotpCode computeTotp(const TotpSecret &secret, std::int64_t nowMillis);

/// The checked secret of a parsed record ({secret, algorithm, digits, period}).
TotpSecret totpSecretOf(const SecretJson &totp);

/// "123456" as "123 456", "12345678" as "1234 5678": two groups for reading aloud.
std::string groupTotpCode(std::string_view code);

} // namespace coffermaster::cli
