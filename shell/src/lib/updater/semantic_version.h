#pragma once
// Versions of the shell and of the releases in the update feed, ordered by semantic-versioning
// precedence (build metadata ignored), so "2.1.0-rc.1" < "2.1.0" < "2.1.1".

#include <QString>
#include <QStringList>
#include <compare>
#include <cstdint>
#include <optional>

namespace coffermaster::shell {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  QStringList preRelease; ///< empty for a release

  /// nullopt unless the whole text (surrounding blanks aside) is a valid version.
  static std::optional<SemanticVersion> parse(const QString &text);
};

std::strong_ordering operator<=>(const SemanticVersion &left, const SemanticVersion &right);
inline bool operator==(const SemanticVersion &left, const SemanticVersion &right) {
  return (left <=> right) == std::strong_ordering::equal;
}

} // namespace coffermaster::shell
