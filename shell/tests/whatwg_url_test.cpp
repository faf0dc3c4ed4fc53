// The URL parser against a reference implementation of the URL standard. The cases and the
// reference's answers are in fixtures/url_reference.json (tools/url-reference/generate.mjs).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "server_address/whatwg_url.h"

namespace coffermaster::shell::url {
namespace {

std::optional<std::string> href(const std::string &input) {
  const auto parsed = parseUrl(input);
  return parsed ? std::optional(parsed->href()) : std::nullopt;
}

nlohmann::json loadFixture() {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "url_reference.json";
  std::ifstream file(path);
  return nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
}

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Domains the parser refuses although the reference accepts them (see docs/server-address.md).
// The first group are libidn2's limits: it validates labels against IDNA2008 rather than the UTS #46
// table, checks hyphens and label lengths always. In the second group the reference lags behind:
// a Punycode label that decodes to plain ASCII, and a label that breaks the Bidi rule in a domain
// with right-to-left text, are errors in UTS #46 since Unicode 15.1 and with CheckBidi.
const std::map<std::string, std::string> kIdnaDivergences = {
    {"https://☕.test/", "a symbol: not an IDNA2008 code point"},
    {"https://%E2%98%95.test/", "a symbol: not an IDNA2008 code point"},
    {"https://xn--53h.test/", "Punycode for a symbol"},
    {"https://xn--ls8h.test/", "Punycode for a symbol"},
    {"https://-ü.test/", "hyphen at the start of a label"},
    {"https://ü-.test/", "hyphen at the end of a label"},
    {"https://üb--c.test/", "hyphens in the third and fourth place"},
    {"https://" + repeated("ü", 70) + ".test/", "a label longer than 63 bytes once in ASCII"},
    {"https://xn--ab-.test/", "Punycode that decodes to ASCII"},
    {"https://àא.test/", "left-to-right label with a right-to-left letter in a Bidi domain"},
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
    if (kIdnaDivergences.contains(input)) {
      EXPECT_EQ(actual, std::nullopt) << "input: " << input << " (" << kIdnaDivergences.at(input) << ")";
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
