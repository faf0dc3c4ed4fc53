/*
 * Parses version texts into a numeric core and pre-release identifiers and orders them by Semantic
 * Versioning precedence. isLowerVersion compares only when both sides parse. Build metadata after
 * '+' is checked and then dropped, so it never affects ordering.
 */
#include "util/semver.h"

#include <algorithm>
#include <string>
#include <vector>

namespace coffermaster::server {

namespace {

struct Version {
  std::vector<std::string> core;       // major, minor, patch as digit texts
  std::vector<std::string> prerelease; // identifiers
};

bool isDigits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifier(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Keeps empty pieces, so "1..2" gives three parts with an empty middle one, which the identifier
// and digit checks then refuse.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<Version> parse(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // The first '+' starts build metadata; its dot-separated identifiers must be non-empty and may
  // have leading zeros.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (const auto &part : split(text.substr(plus + 1), '.')) {
      if (!isIdentifier(part)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  Version version;
  // Only the first '-' splits, so later hyphens stay inside identifiers: "1.0.0-x-y.2" has
  // pre-release "x-y" and "2".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    version.prerelease = split(text.substr(dash + 1), '.');
    for (const auto &id : version.prerelease) {
      // Numeric pre-release identifiers may not have leading zeros; "0" alone is allowed.
      if (!isIdentifier(id) || (isDigits(id) && id.size() > 1 && id[0] == '0')) return std::nullopt;
    }
    text = text.substr(0, dash);
  }
  version.core = split(text, '.');
  if (version.core.size() != 3) return std::nullopt;
  for (const auto &number : version.core) {
    // Exactly three decimal numbers without leading zeros: "1.02.3" and "1.2" are refused, "0.0.0"
    // is accepted.
    if (!isDigits(number) || (number.size() > 1 && number[0] == '0')) return std::nullopt;
  }
  return version;
}

// Numeric texts without leading zeros compare by length first, then lexically.
int compareNumeric(const std::string &a, const std::string &b) {
  // "10" against "9" is settled by length, 2 against 1, so numbers too long for any integer type
  // still compare.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

int compareIdentifier(const std::string &a, const std::string &b) {
  const bool aNumeric = isDigits(a), bNumeric = isDigits(b);
  if (aNumeric && bNumeric) return compareNumeric(a, b);
  // A numeric identifier ranks below an alphanumeric one; alphanumeric ones compare by bytes, so
  // "Beta" sorts before "alpha".
  if (aNumeric != bNumeric) return aNumeric ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

int compare(const Version &a, const Version &b) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (const int c = compareNumeric(a.core[i], b.core[i]); c != 0) return c;
  }
  // At equal core, a release ranks above its pre-releases: "1.0.0-rc.1" < "1.0.0".
  if (a.prerelease.empty() || b.prerelease.empty()) {
    if (a.prerelease.empty() == b.prerelease.empty()) return 0;
    return a.prerelease.empty() ? 1 : -1;
  }
  const std::size_t shared = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (const int c = compareIdentifier(a.prerelease[i], b.prerelease[i]); c != 0) return c;
  }
  // When all shared identifiers are equal, the longer list ranks higher: "1.0.0-alpha" <
  // "1.0.0-alpha.1".
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

} // namespace

std::optional<bool> isLowerVersion(std::string_view version, std::string_view other) {
  const auto a = parse(version);
  const auto b = parse(other);
  if (!a || !b) return std::nullopt;
  return compare(*a, *b) < 0;
}

} // namespace coffermaster::server
