#pragma once
// The update feed: one JSON document naming the newest release and, per target platform, where
// its package is and the package's detached minisign signature.
//
//   {
//     "version": "2.1.0",
//     "notes": "Faster sync",                       (optional)
//     "pub_date": "2025-03-01T09:30:00Z",           (optional, RFC 3339)
//     "platforms": {
//       "linux-x86_64":   {"url": "https://…/coffermaster-2.1.0-linux-x86_64.tar.gz", "signature": "…"},
//       "windows-x86_64": {"url": "https://…/Coffermaster-2.1.0-x64.msi", "signature": "…"}
//     }
//   }
//
// `signature` is the signature file's text, or that text in Base64.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

#include "publication_date.h"
#include "semantic_version.h"

namespace coffermaster::shell {

/// One release for one platform: everything a check found and an install needs.
struct UpdateOffer {
  QString version;
  std::optional<QString> notes;
  std::optional<PublicationDate> date;
  QUrl downloadUrl;
  QString signature; ///< empty when the feed carries none; such an update never installs
  QString target;
};

/// The platform key of this build, e.g. "linux-x86_64", "windows-x86_64", "darwin-arm64".
QString currentUpdateTarget();

enum class FeedReading { Offered, NotNewer, Malformed };

struct FeedVerdict {
  FeedReading reading = FeedReading::Malformed;
  std::optional<UpdateOffer> offer; ///< set when Offered
};

/// Reads the feed and decides whether it offers `target` something newer than
/// `runningVersion`. A feed without an entry for `target`, with a version or a date that does not
/// parse, or with a download address that is not HTTPS, is malformed.
FeedVerdict readReleaseFeed(const QByteArray &document, const QString &runningVersion, const QString &target);

} // namespace coffermaster::shell
