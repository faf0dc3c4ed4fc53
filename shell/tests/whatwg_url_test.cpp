// The URL parser against a reference implementation of the URL standard. The cases and the
// reference's answers are in fixtures/url_reference.json (tools/url-reference/generate.mjs).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server_address/whatwg_url.h"

namespace coffermaster::shell::url {
namespace {

std::optional<std::string> href(const std::string &input) {
  const auto parsed = parseUrl(input);
  return parsed ? std::optional(parsed->href()) : std::nullopt;
}

nlohmann::json loadFixture() {
  const auto path = std::filesystem::path(COFFERMASTER_SHELL_TESTS_DIR) / "fixtures" / "url_reference.json";
  std::ifstream file(path);
  return nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
}

// Where the reference (Node 20, ada 2.9.2) accepts what the standard's host processing refuses:
// UTS #46 with CheckBidi applies the Bidi rule to every label of a domain with right-to-left text,
// and a Punycode label that decodes to plain ASCII is an error. These are the reference's own
// deviations; Chromium refuses the two Bidi cases as well.
const std::map<std::string, std::string> kReferenceBehindTheStandard = {
    {"https://xn--ab-.test/", "Punycode that decodes to plain ASCII"},
    {"https://\u0627.1a/", "a label of a right-to-left domain that starts with a digit"},
    {"https://\u00e0\u05d0.test/", "a left-to-right label with a right-to-left letter"},
};

TEST(WhatwgUrl, AgreesWithTheReferenceImplementation) {
  const auto fixture = loadFixture();
  ASSERT_TRUE(fixture.is_object()) << "fixtures/url_reference.json is missing or damaged";
  const auto &cases = fixture.at("cases");
  ASSERT_GE(cases.size(), 300u);
  for (const auto &entry : cases) {
    const auto input = entry.at("input").get<std::string>();
    const auto &expected = entry.at("href");
    const auto actual = href(input);
    if (const auto rule = kReferenceBehindTheStandard.find(input); rule != kReferenceBehindTheStandard.end()) {
      EXPECT_FALSE(expected.is_null()) << "the reference now refuses " << input << ": drop it from the list";
      EXPECT_EQ(actual, std::nullopt) << "input: " << input << " (" << rule->second << ")";
      continue;
    }
    if (expected.is_null()) {
      EXPECT_EQ(actual, std::nullopt) << "input: " << input;
    } else {
      EXPECT_EQ(actual, std::optional(expected.get<std::string>())) << "input: " << input;
    }
  }
}

} // namespace
} // namespace coffermaster::shell::url
