#include <gtest/gtest.h>

#include "updater/publication_date.h"
#include "updater/semantic_version.h"

namespace coffermaster::shell {
namespace {

struct DateCase {
  const char *feed;
  const char *shown;
};

class PublicationDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(PublicationDates, RenderInTheFixedForm) {
  const auto date = parsePublicationDate(QString::fromLatin1(GetParam().feed));
  ASSERT_TRUE(date) << GetParam().feed;
  EXPECT_EQ(renderPublicationDate(*date), QString::fromLatin1(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Feed, PublicationDates,
    ::testing::Values(DateCase{"2025-03-01T09:30:00Z", "2025-03-01 9:30:00.0 +00:00:00"},
                      DateCase{"2025-03-01T00:05:09.120Z", "2025-03-01 0:05:09.12 +00:00:00"},
                      DateCase{"2024-12-31t23:59:59.000000001z", "2024-12-31 23:59:59.000000001 +00:00:00"},
                      DateCase{"2024-02-29T10:00:00.5+05:30", "2024-02-29 10:00:00.5 +05:30:00"},
                      DateCase{"2024-06-01 07:00:00-03:00", "2024-06-01 7:00:00.0 -03:00:00"},
                      DateCase{"2024-06-01T07:00:00-00:00", "2024-06-01 7:00:00.0 +00:00:00"},
                      DateCase{"0999-01-02T03:04:05.1234567899Z", "0999-01-02 3:04:05.123456789 +00:00:00"}));

TEST(PublicationDate, RefusesWhatIsNotAnRfc3339Time) {
  for (const char *text : {"", "2025-03-01", "2025-03-01T09:30Z", "2025-03-01T09:30:00", "2025-02-29T09:30:00Z",
                           "2025-13-01T09:30:00Z", "2025-03-01T24:00:00Z", "2025-03-01T09:60:00Z",
                           "2025-03-01T09:30:60Z", "2025-03-01T09:30:00+24:00", "2025-03-01T09:30:00.Z",
                           "25-03-01T09:30:00Z", "2025-03-01T09:30:00Z trailing"}) {
    EXPECT_FALSE(parsePublicationDate(QString::fromLatin1(text))) << text;
  }
}

TEST(SemanticVersion, OrdersByPrecedence) {
  const char *ascending[] = {"1.9.9",        "2.0.0-alpha",      "2.0.0-alpha.1", "2.0.0-alpha.beta",
                             "2.0.0-beta",   "2.0.0-beta.2",     "2.0.0-beta.11", "2.0.0-rc.1",
                             "2.0.0",        "2.0.1",            "2.0.10",        "2.1.0",
                             "10.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const auto lower = SemanticVersion::parse(QString::fromLatin1(ascending[i]));
    const auto higher = SemanticVersion::parse(QString::fromLatin1(ascending[i + 1]));
    ASSERT_TRUE(lower && higher) << ascending[i] << " / " << ascending[i + 1];
    EXPECT_TRUE(*lower < *higher) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_TRUE(*higher > *lower) << ascending[i + 1] << " > " << ascending[i];
  }
  EXPECT_TRUE(*SemanticVersion::parse(QStringLiteral("2.0.1+build.7")) == *SemanticVersion::parse(QStringLiteral(" 2.0.1 ")));
}

TEST(SemanticVersion, RefusesInvalidVersions) {
  for (const char *text : {"", "2", "2.0", "v2.0.1", "02.0.1", "2.0.1-", "2.0.1-01", "2.0.1+", "2.0.1-a..b", "2.0.1.4"}) {
    EXPECT_FALSE(SemanticVersion::parse(QString::fromLatin1(text))) << text;
  }
}

} // namespace
} // namespace coffermaster::shell
