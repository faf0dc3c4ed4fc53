#pragma once
// The release version the signer vouches for. A package's signature says nothing about which
// release it is, so an old signed build could be offered as a new one (and installed over a
// newer version with its fixes). The trusted comment, which the signature covers, names it:
//
//   minisign -S -s release.key -m coffermaster-2.1.0-linux-x86_64.tar.gz
//            -t "version:2.1.0 file:coffermaster-2.1.0-linux-x86_64.tar.gz"

#include <QByteArrayView>
#include <optional>

#include "semantic_version.h"

namespace coffermaster::shell {

/// The one "version:<semantic version>" among the comment's blank-separated fields; nullopt when
/// there is none, more than one, or it does not parse.
std::optional<SemanticVersion> signedReleaseVersion(QByteArrayView trustedComment);

} // namespace coffermaster::shell
