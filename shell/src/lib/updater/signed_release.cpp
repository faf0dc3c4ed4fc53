/*
 * Finds the single version field in a signature's trusted comment and parses it.
 */
#include "signed_release.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace coffermaster::shell {

std::optional<SemanticVersion> signedReleaseVersion(QByteArrayView trustedComment) {
  constexpr QByteArrayView kField = "version:";
  std::optional<SemanticVersion> version;
  int found = 0;
  // simplified() collapses runs of blanks, so "a  b" splits into two fields without an empty one
  // between them.
  for (const QByteArray &field : trustedComment.toByteArray().simplified().split(' ')) {
    if (!field.startsWith(kField)) continue;
    ++found;
    version = SemanticVersion::parse(QString::fromLatin1(field.sliced(kField.size())));
  }
  // Every field with the prefix counts, parsed or not, so two identical version fields still give
  // nullopt.
  return found == 1 ? version : std::nullopt;
}

} // namespace coffermaster::shell
