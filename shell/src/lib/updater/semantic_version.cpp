/*
 * Parses version texts with one regular expression that holds the whole grammar, then orders
 * versions by major, minor and patch as numbers and, when those tie, by their pre-release
 * identifiers. Build metadata is matched but never captured, so versions that differ only in it
 * compare equal. Pre-release identifiers are compared one by one: numeric ones by value,
 * alphanumeric ones by text, numeric before alphanumeric, and a shorter list that is a prefix of a
 * longer one ranks lower.
 */
#include "semantic_version.h"

#include <QRegularExpression>
#include <algorithm>
#include <tuple>

namespace coffermaster::shell {

namespace {

// The grammar of semantic versioning 2.0.0: numbers without leading zeros, dot-separated
// pre-release and build identifiers of [0-9A-Za-z-], numeric pre-release ones without leading zeros.
const QRegularExpression &versionPattern() {
  // Built once on first use. Group 4 captures the pre-release part; the build metadata part has no
  // capturing group.
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*))"
      R"((?:-((?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*)(?:\.(?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*))*))?)"
      R"((?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?$)"));
  return pattern;
}

// The pattern allows any number of digits, but toULongLong fails above 18446744073709551615, so
// such a version does not parse at all.
std::optional<std::uint64_t> number(const QString &digits) {
  bool ok = false;
  const qulonglong value = digits.toULongLong(&ok);
  return ok ? std::optional<std::uint64_t>(value) : std::nullopt;
}

bool isNumeric(const QString &identifier) {
  return std::all_of(identifier.begin(), identifier.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Numeric identifiers rank below alphanumeric ones, so "1" < "rc".
std::strong_ordering compareIdentifiers(const QString &left, const QString &right) {
  const bool leftNumeric = isNumeric(left);
  const bool rightNumeric = isNumeric(right);
  if (leftNumeric && rightNumeric) {
    // Equal-length digit strings without leading zeros compare like their numbers.
    if (left.size() != right.size()) return left.size() <=> right.size();
  } else if (leftNumeric != rightNumeric) {
    return leftNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // Equal-length digit strings and alphanumeric identifiers compare by UTF-16 code units, so
  // "alpha" < "beta" and "Z" < "a".
  const int order = QString::compare(left, right, Qt::CaseSensitive);
  return order <=> 0;
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString &text) {
  const auto match = versionPattern().match(text.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  const auto major = number(match.captured(1));
  const auto minor = number(match.captured(2));
  const auto patch = number(match.captured(3));
  if (!major || !minor || !patch) return std::nullopt;
  SemanticVersion version{*major, *minor, *patch, {}};
  // "1.0.0-rc.1" gives the identifiers ["rc", "1"].
  if (match.hasCaptured(4)) version.preRelease = match.captured(4).split(u'.');
  return version;
}

// The three numbers compare first as a tuple, so 2.0.9 < 2.1.0.
std::strong_ordering operator<=>(const SemanticVersion &left, const SemanticVersion &right) {
  if (auto order = std::tie(left.major, left.minor, left.patch) <=> std::tie(right.major, right.minor, right.patch);
      order != 0) {
    return order;
  }
  // A release ranks above its own pre-releases.
  if (left.preRelease.isEmpty() != right.preRelease.isEmpty()) {
    // "2.1.0" ranks above "2.1.0-rc.1".
    return left.preRelease.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  for (qsizetype i = 0; i < std::min(left.preRelease.size(), right.preRelease.size()); ++i) {
    if (auto order = compareIdentifiers(left.preRelease[i], right.preRelease[i]); order != 0) return order;
  }
  // All shared identifiers being equal, the longer list ranks higher: "1.0.0-rc" < "1.0.0-rc.1".
  return left.preRelease.size() <=> right.preRelease.size();
}

} // namespace coffermaster::shell
