/*
 * Tests for parsing a decrypted entry record. The core fields (v, type, title and the two
 * timestamps) are checked strictly and fail with a typed CryptoError. Every other known field is
 * coerced to a default instead of failing. Unknown fields survive after the canonical ones, a
 * stored one-time secret is normalized and range-checked, and opening record text treats bytes
 * that are not UTF-8 as a failed decryption. One helper re-parses the result as plain JSON for
 * comparison, and the other returns the error code the parser threw.
 */
#include <gtest/gtest.h>

#include "crypto/crypto_error.h"
#include "crypto/envelope.h"
#include "support/vault_fixture.h"
#include "vault/entry_record.h"

namespace coffermaster::cli {
namespace {

// Dumps the parsed SecretJson and reads it back as ordinary nlohmann::json, so EXPECT_EQ can
// compare it against literals.
nlohmann::json parsed(std::string_view text) { return nlohmann::json::parse(parseEntryRecord(text).dump()); }

// Returns the code of the CryptoError that parseEntryRecord throws. If nothing is thrown, it
// records a test failure and returns InvalidKey, a code no case here expects, so the caller's
// comparison fails as well.
CryptoErrorCode failure(std::string_view text) {
  try {
    parseEntryRecord(text);
  } catch (const CryptoError &error) {
    return error.code();
  }
  ADD_FAILURE() << "read: " << text;
  return CryptoErrorCode::InvalidKey;
}

TEST(EntryRecord, ReadsTheCoreStrictlyAndCoercesEverythingElseAsThePageDoes) {
  // Each non-core field has the wrong type: username 5 becomes null, the password keeps its
  // spaces, urls keep only string members, the notes object becomes empty text, a tags string
  // becomes an empty list, history keeps only entries whose password is text, false becomes a null
  // change time, and the absent totp becomes null.
  const auto record = parsed(R"({"v":1,"type":"password","title":"Bank","created_at":"c","updated_at":"u",
    "username":5,"password":"  pw ","urls":["https://a",7,null],"notes":{"x":1},"tags":"work",
    "password_history":[{"password":"old","changed_at":"t"},{"password":1,"changed_at":"t"},"x"],
    "password_changed_at":false})");
  EXPECT_EQ(record["username"], nullptr);
  EXPECT_EQ(record["password"], "  pw ");
  EXPECT_EQ(record["urls"], nlohmann::json::array({"https://a"}));
  EXPECT_EQ(record["notes"], "");
  EXPECT_EQ(record["tags"], nlohmann::json::array());
  EXPECT_EQ(record["password_history"], nlohmann::json::parse(R"([{"password":"old","changed_at":"t"}])"));
  EXPECT_EQ(record["password_changed_at"], nullptr);
  EXPECT_EQ(record["totp"], nullptr);

  // Only v 2 gives UnsupportedVersion. v as text, a missing v, a missing title, a numeric
  // created_at, a top-level array, text that is not JSON, and a valid object behind three extra
  // leading bytes all give InvalidPayload.
  const struct {
    const char *text;
    CryptoErrorCode expected;
  } cases[] = {
      {R"({"v":2,"type":"password","title":"t","created_at":"c","updated_at":"u"})", CryptoErrorCode::UnsupportedVersion},
      {R"({"v":"1","type":"password","title":"t","created_at":"c","updated_at":"u"})", CryptoErrorCode::InvalidPayload},
      {R"({"type":"password","title":"t","created_at":"c","updated_at":"u"})", CryptoErrorCode::InvalidPayload},
      {R"({"v":1,"type":"password","created_at":"c","updated_at":"u"})", CryptoErrorCode::InvalidPayload},
      {R"({"v":1,"type":"password","title":"t","created_at":1,"updated_at":"u"})", CryptoErrorCode::InvalidPayload},
      {R"([{"v":1}])", CryptoErrorCode::InvalidPayload},
      {"not json", CryptoErrorCode::InvalidPayload},
      {"\xEF\xBB\xBF{\"v\":1,\"type\":\"note\",\"title\":\"t\",\"created_at\":\"c\",\"updated_at\":\"u\"}", CryptoErrorCode::InvalidPayload},
  };
  for (const auto &[text, expected] : cases) EXPECT_EQ(failure(text), expected) << text;
}

TEST(EntryRecord, KeepsUnknownFieldsAfterTheCanonicalOnesInTheOrderFound) {
  // The input starts with unknown fields and lacks most of the known ones.
  const SecretJson record = parseEntryRecord(R"({"zeta":1,"title":"t","v":1,"icon":"wifi","type":"note","created_at":"c",
    "updated_at":"u","color":"#AABBCC","alpha":{"nested":[1,2]}})");
  std::vector<std::string> fields;
  for (const auto &[name, value] : record.items()) fields.emplace_back(view(name));
  // Canonical names come first in a fixed order, including those absent from the input, followed
  // by the unknown names in the order they appeared.
  const std::vector<std::string> expected = {"v", "type", "title", "username", "password", "urls", "totp", "notes", "tags",
                                             "password_history", "password_changed_at", "created_at", "updated_at",
                                             "zeta", "icon", "color", "alpha"};
  EXPECT_EQ(fields, expected);
  // An unknown nested value is carried over unchanged.
  EXPECT_EQ(record["alpha"].dump(), "{\"nested\":[1,2]}");
}

TEST(EntryRecord, ChecksAStoredOneTimeSecretWithThePagesDefaults) {
  // Builds a valid record text with the given raw JSON as its totp member.
  const auto withTotp = [](const std::string &totp) {
    return R"({"v":1,"type":"password","title":"t","created_at":"c","updated_at":"u","totp":)" + totp + "}";
  };
  // Spaces, dashes and padding are dropped from the secret and its letters are uppercased, the
  // unknown member is discarded, and algorithm, digits and period default to SHA1, 6 and 30.
  EXPECT_EQ(parsed(withTotp(R"({"secret":"jbsw y3dp-ehpk 3pxp==","extra":true})"))["totp"],
            nlohmann::json::parse(R"({"secret":"JBSWY3DPEHPK3PXP","algorithm":"SHA1","digits":6,"period":30})"));
  // Digits given as 8.0 are accepted and stored as the integer 8.
  EXPECT_EQ(parsed(withTotp(R"({"secret":"JBSWY3DPEHPK3PXP","algorithm":"SHA512","digits":8.0,"period":60})"))["totp"]["digits"], 8);
  // A totp that is a bare string rather than an object is coerced to null instead of failing.
  EXPECT_EQ(parsed(withTotp(R"("JBSWY3DPEHPK3PXP")"))["totp"], nullptr);
  // Each broken secret fails the whole record: a secret one character short, a character outside
  // the alphabet, 7 digits, a 10 second period, and an unknown algorithm.
  for (const char *broken : {R"({"secret":"JBSWY3DPEHPK3PX"})", R"({"secret":"JBSWY3DPEHPK3PX1"})", R"({"secret":"JBSWY3DPEHPK3PXP","digits":7})",
                             R"({"secret":"JBSWY3DPEHPK3PXP","period":10})", R"({"secret":"JBSWY3DPEHPK3PXP","algorithm":"MD5"})"}) {
    EXPECT_EQ(failure(withTotp(broken)), CryptoErrorCode::InvalidPayload) << broken;
  }
}

TEST(EntryRecord, TextThatIsNotUtf8IsAFailedDecryption) {
  const SecretBytes key = testing::randomKey();
  const auto label = labels::item("i", "c");
  try {
    // The title holds a byte sequence that is not UTF-8, so even with the right key and label
    // openRecordText reports DecryptFailed instead of passing the text on to the JSON parser.
    openRecordText(key, testing::sealEnvelope(key, "{\"title\":\"\xC3\x28\"}", label), label);
    FAIL() << "opened";
  } catch (const CryptoError &error) {
    EXPECT_EQ(error.code(), CryptoErrorCode::DecryptFailed);
  }
  // Valid multibyte text comes back byte for byte.
  EXPECT_EQ(std::string(view(openRecordText(key, testing::sealEnvelope(key, "{\"title\":\"B\xC3\xA4r\"}", label), label))),
            "{\"title\":\"B\xC3\xA4r\"}");
}

} // namespace
} // namespace coffermaster::cli
