/*
 * Checks that decodeBase64Url takes only unpadded, canonical base64url, refusing padding, spaces,
 * the + and / of standard base64, impossible lengths and non-ASCII bytes, and that its optional
 * length must equal the decoded size.
 */
#include <gtest/gtest.h>

#include "crypto/base64url.h"
#include "crypto/crypto_error.h"

namespace coffermaster::cli {
namespace {

std::string decoded(std::string_view text) { return std::string(view(decodeBase64Url(text))); }

TEST(Base64Url, AcceptsOnlyTheCanonicalSpellingOfEachByteString) {
  EXPECT_EQ(decoded(""), "");
  EXPECT_EQ(decoded("AA"), std::string(1, '\0'));
  EXPECT_EQ(decoded("_-8"), "\xff\xef");
  for (const char *text : {"A", "AB", "AAB", "AA==", "AA AA", "a+b/", "AAAAA", "\xc3\xa4\x41\x41"}) {
    EXPECT_THROW(decodeBase64Url(text), CryptoError) << text;
  }
}

TEST(Base64Url, ChecksTheExpectedLengthAndRoundTrips) {
  const std::string bytes = "\x00\x01\xfe\xff coffermaster";
  const std::string text = encodeBase64Url(bytes);
  EXPECT_EQ(text.find('='), std::string::npos);
  EXPECT_EQ(std::string(view(decodeBase64Url(text, bytes.size()))), bytes);
  // One byte more than the decoded size is refused, so a length mismatch throws CryptoError.
  EXPECT_THROW(decodeBase64Url(text, bytes.size() + 1), CryptoError);
}

} // namespace
} // namespace coffermaster::cli
