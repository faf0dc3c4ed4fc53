/*
 * Tests the text helpers: tag normalization, search folding, lowercasing, NFC composition, UTF-8
 * validation, trimming and display width. Two small helpers turn results into std::string for
 * comparison.
 */
#include <gtest/gtest.h>

#include "text/unicode.h"

namespace coffermaster::cli {
namespace {

std::string tag(std::string_view raw) { return std::string(view(normalizeTag(raw))); }
std::string folded(std::string_view text) { return std::string(view(foldForSearch(text))); }

TEST(Unicode, NormalizesTagsAsThePageDoes) {
  // A tag loses its leading # and outer white space, is lowercased and composed, has each run of
  // inner white space turned into one dash, and drops punctuation; a lone # becomes empty.
  const struct {
    const char *raw;
    const char *expected;
  } cases[] = {
      {"#Work", "work"},
      {"  work  ", "work"},
      {"WORK", "work"},
      {"w\xC3\xB6rk stuff", "w\xC3\xB6rk-stuff"},
      {"##  Mixed\tCase  Tag ", "mixed-case-tag"},
      {"a/b.c!", "abc"},
      {"wo\xCC\x88rk", "w\xC3\xB6rk"}, // decomposed umlaut is composed first
      {"\xC2\xA0#x\xE2\x80\x83y\xC2\xA0", "x-y"}, // white space outside ASCII
      {"#", ""},
  };
  for (const auto &[raw, expected] : cases) EXPECT_EQ(tag(raw), expected) << raw;
  const auto repeated = [](std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
  };
  // Forty a's are cut to 32.
  EXPECT_EQ(tag(repeated("a", 40)), repeated("a", 32));
  // Cut at 32 code points, not 32 bytes.
  EXPECT_EQ(tag(repeated("a", 20) + repeated("\xC3\xA4", 20)), repeated("a", 20) + repeated("\xC3\xA4", 12));
}

TEST(Unicode, FoldsForSearchWithoutCaseAccentsOrEszett) {
  // The eszett folds to ss, and accents are removed whether precomposed or combining.
  EXPECT_EQ(folded("Stra\xC3\x9F" "e"), "strasse");
  EXPECT_EQ(folded("Caf\xC3\xA9"), "cafe");
  EXPECT_EQ(folded("CAFE\xCC\x81"), "cafe");
  // lowerCase keeps the leading spaces because it does not trim.
  EXPECT_EQ(std::string(view(lowerCase("  ADA@Example.ORG"))), "  ada@example.org");
}

TEST(Unicode, ComposesPasswordsAndChecksUtf8) {
  EXPECT_EQ(std::string(view(normalizeNfc(secretString("a\xCC\x88")))), "\xC3\xA4");
  EXPECT_TRUE(isValidUtf8("B\xC3\xA4r \xF0\x9F\x94\x91"));
  // Each sample breaks the encoding in a different way, and the last stops mid-sequence.
  for (const char *invalid : {"\xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    EXPECT_FALSE(isValidUtf8(invalid)) << invalid;
  }
  // Multibyte characters at both ends are trimmed along with the space and tab, while the inner
  // space stays.
  EXPECT_EQ(trimJs("\xE3\x80\x80 x y\t\xEF\xBB\xBF"), "x y");
  // Width counts columns, not bytes: three characters give 3, and two three-byte characters take 2
  // columns each, giving 4.
  EXPECT_EQ(displayWidth("B\xC3\xA4r"), 3U);
  EXPECT_EQ(displayWidth("\xE6\x97\xA5\xE6\x9C\xAC"), 4U);
}

} // namespace
} // namespace coffermaster::cli
