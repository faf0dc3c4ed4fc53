// The value forms every request member is checked against.
#include <gtest/gtest.h>

#include "util/base64url.h"
#include "validation/body_reader.h"
#include "validation/json_reading.h"
#include "validation/wire_forms.h"

namespace coffermaster::server {
namespace {

using nlohmann::json;

// The cases straddle kMaxJsonDepth: exactly that many nested arrays read, one more is TooDeep, and
// an object holding kMaxJsonDepth - 1 arrays also reads, so the object itself counts as one level.
// A million unclosed brackets must come back TooDeep, not Malformed, so the depth check fires
// before the text is found to be incomplete.
TEST(JsonReading, ReadsStrictJsonAndStopsAtTheNestingLimit) {
  // nested(3) gives "[[[]]]": depth opening brackets followed by as many closing ones.
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // With a limit of 4 this would be {"a":[[[]]]}: one object level plus three array levels, four
  // in all.
  const std::string deepObject = R"({"a":)" + nested(kMaxJsonDepth - 1) + "}";
  struct Case {
    std::string text;
    JsonOutcome outcome;
  };
  const Case cases[] = {
      {R"({"email": "a@b.c", "n": [1, 2.5, null, true]})", JsonOutcome::Read},
      {nested(kMaxJsonDepth), JsonOutcome::Read},
      {deepObject, JsonOutcome::Read},
      {nested(kMaxJsonDepth + 1), JsonOutcome::TooDeep},
      {std::string(1000000, '['), JsonOutcome::TooDeep},
      {std::string(200, '{') , JsonOutcome::Malformed}, // a key must come first
      {R"({"a": 1} {"b": 2})", JsonOutcome::Malformed},
      {"{\"a\": \"\xff\"}", JsonOutcome::Malformed},
      {"", JsonOutcome::Malformed},
      {"[1, 2", JsonOutcome::Malformed},
  };
  // Each case is trimmed to 60 characters in the failure message so the million-bracket text does
  // not flood the output.
  for (const auto &c : cases) {
    const JsonReading read = readJson(c.text);
    EXPECT_EQ(read.outcome, c.outcome) << c.text.substr(0, 60);
    // Every outcome other than Read must leave a discarded value, so a caller cannot use half-read
    // JSON.
    EXPECT_EQ(read.value.is_discarded(), c.outcome != JsonOutcome::Read) << c.text.substr(0, 60);
  }
  // A successful read must equal nlohmann's own parse of the same text, so readJson does not
  // reshape the value.
  EXPECT_EQ(readJson(R"({"n": [1, {"m": "x"}]})").value, json::parse(R"({"n": [1, {"m": "x"}]})"));
}

// Empty input decodes to an empty string, not a failure. Padding, the '+' and '/' alphabet, a
// space, a length of one character and non-zero trailing bits are each rejected; encoding uses '-'
// and '_' and writes no padding.
TEST(Base64Url, AcceptsOnlyTheCanonicalUnpaddedSpelling) {
  EXPECT_EQ(decodeBase64Url(""), std::string());
  EXPECT_EQ(decodeBase64Url("AQID"), std::string("\x01\x02\x03"));
  EXPECT_EQ(encodeBase64Url(std::string("\xfb\xff", 2)), "-_8");
  for (const char *bad : {"AQI=", "AQ==", "A", "AQ+/", "AQ I", "AR"}) {
    EXPECT_FALSE(decodeBase64Url(bad)) << bad; // "AR" leaves non-zero trailing bits
  }
}

// Only the hyphenated 8-4-4-4-12 lower-case hex form passes: upper case, missing hyphens, one
// digit short and a non-hex character each fail.
TEST(WireForms, IdsAreLowerCaseUuids) {
  EXPECT_TRUE(isLowercaseUuid("0e6e6a00-1234-4abc-8def-0123456789ab"));
  for (const char *bad : {"0E6E6A00-1234-4ABC-8DEF-0123456789AB", "0e6e6a0012344abc8def0123456789ab",
                          "0e6e6a00-1234-4abc-8def-0123456789a", "0e6e6a00-1234-4abc-8def-0123456789ag"}) {
    EXPECT_FALSE(isLowercaseUuid(bad)) << bad;
  }
}

// normalizeEmail trims surrounding whitespace, tabs included, and lower-cases both local part and
// domain. isEmailAddress wants a non-empty local part, exactly one '@', no spaces, and a dot
// inside the domain but at neither end.
TEST(WireForms, EmailsAreTrimmedLowerCasedAndNeedADomainWithADot) {
  EXPECT_EQ(normalizeEmail("  Alice@Example.TEST\t"), "alice@example.test");
  EXPECT_TRUE(isEmailAddress("a@b.c"));
  for (const char *bad : {"a@b", "@b.c", "a@.c", "a@b.", "a b@c.d", "a@b@c.d"}) EXPECT_FALSE(isEmailAddress(bad)) << bad;
}

struct EnvelopeCase {
  const char *name;
  json envelope;
  bool valid;
};

// Makes a failing parameter print its name instead of a byte dump of the struct.
void PrintTo(const EnvelopeCase &c, std::ostream *out) { *out << c.name; }

class EnvelopeForm : public ::testing::TestWithParam<EnvelopeCase> {};

// 24 and 16 bytes are the lengths that pass; the short_nonce and short_ciphertext cases each take
// one byte off.
const std::string kNonce = encodeBase64Url(std::string(24, 'n'));
const std::string kTag = encodeBase64Url(std::string(16, 'c'));

TEST_P(EnvelopeForm, ChecksVersionNonceAndCiphertext) {
  // An empty optional means the envelope is valid. The second argument is the length limit, which
  // too_long exceeds by one character.
  EXPECT_EQ(!envelopeProblem(GetParam().envelope, 1000).has_value(), GetParam().valid) << GetParam().envelope;
}

// version_float fails although 1.0 equals 1, so the version must be a JSON integer; not_an_object
// carries the same values in an array.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeForm,
    ::testing::Values(EnvelopeCase{"minimal", {{"v", 1}, {"n", kNonce}, {"c", kTag}}, true},
                      EnvelopeCase{"version_two", {{"v", 2}, {"n", kNonce}, {"c", kTag}}, false},
                      EnvelopeCase{"version_float", {{"v", 1.0}, {"n", kNonce}, {"c", kTag}}, false},
                      EnvelopeCase{"short_nonce", {{"v", 1}, {"n", encodeBase64Url(std::string(23, 'n'))}, {"c", kTag}}, false},
                      EnvelopeCase{"short_ciphertext", {{"v", 1}, {"n", kNonce}, {"c", encodeBase64Url(std::string(15, 'c'))}}, false},
                      EnvelopeCase{"too_long", {{"v", 1}, {"n", kNonce}, {"c", std::string(1001, 'A')}}, false},
                      EnvelopeCase{"not_an_object", json::array({1, kNonce, kTag}), false},
                      EnvelopeCase{"missing_c", {{"v", 1}, {"n", kNonce}}, false}));

// opslimit passes from 1 to 10 inclusive. memlimit passes from 8388608 to 1073741824 and must be a
// multiple of 1024: 8389000 is in range but 392 above 8192 KiB. The algorithm must be exactly
// "argon2id13", and a fractional opslimit fails.
TEST(WireForms, KdfRangesAreInclusiveAndMemoryIsWholeKibibytes) {
  const auto kdf = [](json ops, json mem, json algorithm = "argon2id13") {
    return json{{"algorithm", algorithm}, {"opslimit", ops}, {"memlimit", mem}};
  };
  EXPECT_FALSE(kdfProblem(kdf(1, 8388608)));
  EXPECT_FALSE(kdfProblem(kdf(10, 1073741824)));
  for (const json &bad : {kdf(0, 8388608), kdf(11, 8388608), kdf(1, 8388607), kdf(1, 1073741825), kdf(1, 8389000),
                          kdf(1, 8388608, "argon2id"), kdf(1.5, 8388608)}) {
    EXPECT_TRUE(kdfProblem(bad)) << bad;
  }
}

// One reader keeps going past the first fault and records each one under the member's path.
TEST(BodyReader, ReportsEveryFaultyMemberWithItsRuleAndTheNestedPath) {
  const json body{{"name", std::string(101, 'x')},
                  {"label", std::string("a\0b", 3)},
                  {"count", "7"},
                  {"nested", {{"id", "nope"}}},
                  {"wrapped", {{"v", 1}, {"c", encodeBase64Url(std::string(80, 'k'))}}}};
  ValidationErrors errors;
  BodyReader reader(body, errors);
  // 101 characters against a maximum of 100 records rule "max" with params [100].
  EXPECT_FALSE(reader.text("name", 1, 100));
  // The embedded NUL fails the "string" rule even though the length is within range.
  EXPECT_FALSE(reader.text("label", 1, 100));
  // A string holding digits is not an integer.
  EXPECT_FALSE(reader.integer("count", 0, 10));
  // An absent member records "required".
  EXPECT_FALSE(reader.email("email"));
  // Accepted with only v and an 80-byte c; nothing is recorded for it, as checked at the end.
  EXPECT_TRUE(reader.wrappedKey("wrapped"));
  // The child reader reports under the dotted path, here "nested.id".
  auto nested = reader.object("nested");
  ASSERT_TRUE(nested);
  EXPECT_FALSE(nested->uuid("id"));
  // details holds "rules" and "fields", each keyed by member path; a rules entry is an array of
  // {rule, params}.
  const json details = errors.toApiError().details;
  EXPECT_EQ(details["rules"]["name"][0], (json{{"rule", "max"}, {"params", {100}}}));
  EXPECT_EQ(details["rules"]["label"][0]["rule"], "string");
  EXPECT_EQ(details["rules"]["count"][0]["rule"], "integer");
  EXPECT_EQ(details["rules"]["email"][0]["rule"], "required");
  EXPECT_EQ(details["rules"]["nested.id"][0]["rule"], "lowercase_uuid");
  EXPECT_FALSE(details["fields"].contains("wrapped"));
}

} // namespace
} // namespace coffermaster::server
