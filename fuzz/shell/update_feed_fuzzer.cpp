// The update feed, as any host on the way could answer it: reading never crashes, and an offer
// is always newer than the running version and points at an HTTPS address without credentials.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "updater/release_feed.h"
#include "updater/semantic_version.h"

using namespace coffermaster::shell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString running = QStringLiteral("2.0.1");
  const FeedVerdict verdict = readReleaseFeed(document, running, QStringLiteral("linux-x86_64"));
  if (verdict.reading != FeedReading::Offered) return 0;
  const auto offered = SemanticVersion::parse(verdict.offer->version);
  const bool sound = offered && *offered > *SemanticVersion::parse(running) &&
                     verdict.offer->downloadUrl.scheme() == u"https" && verdict.offer->downloadUrl.userInfo().isEmpty() &&
                     !verdict.offer->downloadUrl.host().isEmpty();
  if (!sound) std::abort();
  return 0;
}
