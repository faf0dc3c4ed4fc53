/*
 * Tests one-time code generation: the RFC 6238 vectors for all three algorithms as named,
 * parameterized cases, the seconds left in a period, forgiving Base32 decoding, and grouping a
 * code into two halves.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "totp/totp_code.h"

namespace coffermaster::cli {
namespace {

// The RFC 6238 test keys: the ASCII digits "1234567890" repeated to 20, 32 and 64 bytes, in Base32.
const char *secretFor(TotpAlgorithm algorithm) {
  // Sha512 breaks out to the shared return after the switch, which also serves any value outside
  // the three cases.
  switch (algorithm) {
  case TotpAlgorithm::Sha1: return "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
  case TotpAlgorithm::Sha256: return "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA";
  case TotpAlgorithm::Sha512: break;
  }
  return "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA";
}

struct Vector {
  std::int64_t seconds;
  TotpAlgorithm algorithm;
  const char *code;
};

// Lets gtest print a vector as its expected code instead of as raw bytes.
void PrintTo(const Vector &vector, std::ostream *out) { *out << vector.code; }

std::string vectorName(const ::testing::TestParamInfo<Vector> &info) {
  // Indexed by the enum's underlying value, so Sha1, Sha256 and Sha512 must be 0, 1 and 2; a Sha1
  // vector at 59 seconds is named Sha1At59.
  static const std::array<std::string, 3> names = {"Sha1", "Sha256", "Sha512"};
  return names[static_cast<std::size_t>(info.param.algorithm)] + "At" + std::to_string(info.param.seconds);
}

class Rfc6238 : public ::testing::TestWithParam<Vector> {};

TEST_P(Rfc6238, GivesTheRfcCode) {
  const Vector &vector = GetParam();
  // Eight digits and a 30 second period, as the vectors use. computeTotp takes milliseconds, hence
  // the multiplication by 1000.
  const TotpSecret secret{secretString(secretFor(vector.algorithm)), vector.algorithm, 8, 30};
  EXPECT_EQ(computeTotp(secret, vector.seconds * 1000).code, vector.code);
}

// The 20000000000 second vectors lie beyond the 32-bit range of seconds.
INSTANTIATE_TEST_SUITE_P(AllVectors, Rfc6238,
                         ::testing::Values(Vector{59, TotpAlgorithm::Sha1, "94287082"}, Vector{59, TotpAlgorithm::Sha256, "46119246"},
                                           Vector{59, TotpAlgorithm::Sha512, "90693936"},
                                           Vector{1111111109, TotpAlgorithm::Sha1, "07081804"},
                                           Vector{1111111109, TotpAlgorithm::Sha256, "68084774"},
                                           Vector{1111111109, TotpAlgorithm::Sha512, "25091201"},
                                           Vector{1111111111, TotpAlgorithm::Sha1, "14050471"},
                                           Vector{1234567890, TotpAlgorithm::Sha256, "91819424"},
                                           Vector{2000000000, TotpAlgorithm::Sha512, "38618901"},
                                           Vector{20000000000, TotpAlgorithm::Sha1, "65353130"},
                                           Vector{20000000000, TotpAlgorithm::Sha256, "77737706"},
                                           Vector{20000000000, TotpAlgorithm::Sha512, "47863826"}),
                         vectorName);

TEST(Totp, CountsTheSecondsLeftInThePeriod) {
  // Seconds left is the period minus the whole seconds already into it. 29,500 ms is 29 s in,
  // leaving 1; 30,000 ms and 0 ms start a period, leaving 30; 44,999 ms with a 15 s period is 14 s
  // in, leaving 1.
  const struct {
    std::int64_t millis;
    int period;
    int left;
  } cases[] = {{29'500, 30, 1}, {30'000, 30, 30}, {0, 30, 30}, {44'999, 15, 1}};
  for (const auto &[millis, period, left] : cases) {
    EXPECT_EQ(computeTotp({secretString("JBFHX9CSUMMI2IFV"), TotpAlgorithm::Sha1, 6, period}, millis).secondsRemaining, left) << millis;
  }
}

TEST(Totp, DecodesBase32ForgivinglyButRefusesOtherCharacters) {
  EXPECT_EQ(std::string(view(decodeBase32("MZXW6YTBOI"))), "foobar");
  // Lowercase letters, spaces, dashes and padding are tolerated.
  EXPECT_EQ(std::string(view(decodeBase32("mzxw 6ytb-oi=="))), "foobar");
  // Two characters carry 10 bits, which is one whole byte; the 2 leftover bits are dropped.
  EXPECT_EQ(std::string(view(decodeBase32("MY"))), "f");
  // A digit 1 is not in the alphabet, so decoding throws.
  EXPECT_THROW(decodeBase32("JBSWY3DPEHPK3PX1"), std::invalid_argument);
  // A code is split in the middle: six digits become 3 and 3, eight become 4 and 4.
  EXPECT_EQ(groupTotpCode("123456"), "123 456");
  EXPECT_EQ(groupTotpCode("12345678"), "1234 5678");
}

} // namespace
} // namespace coffermaster::cli
