/*
 * Turns the raw bytes of the update feed into a verdict. The JSON, the offered and running
 * versions, the optional notes and date, and the entry for the target are all checked before any
 * comparison, so a broken part makes the whole feed Malformed even when its version is not newer.
 * Only after that is the offered version compared with the running one, and an Offered verdict
 * carries an UpdateOffer built from the checked values. currentUpdateTarget builds the platform
 * key that selects the entry.
 */
#include "release_feed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

namespace coffermaster::shell {

namespace {

// Shared answer for every rejection; no offer comes with it.
FeedVerdict malformed() { return {FeedReading::Malformed, std::nullopt}; }

/// A member that may be absent or null; nullopt in `valid` when it has another type.
struct OptionalText {
  bool valid = true;
  std::optional<QString> text;
};

// Absent and null both count as valid with no text, so "notes": null is the same as no notes,
// while a number or an object makes the member invalid.
OptionalText optionalText(const QJsonObject &object, const QString &name) {
  const QJsonValue value = object.value(name);
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isString()) return {false, std::nullopt};
  return {true, value.toString()};
}

bool isDownloadAddress(const QUrl &url) {
  return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() && url.userInfo().isEmpty();
}

} // namespace

QString currentUpdateTarget() {
  QString system = QSysInfo::kernelType();
  // Qt names the Windows kernel "winnt"; the rename gives keys such as "windows-x86_64". The
  // architecture is the one the shell was built for, which selects the matching package.
  if (system == u"winnt") system = QStringLiteral("windows");
  return system + u'-' + QSysInfo::buildCpuArchitecture();
}

FeedVerdict readReleaseFeed(const QByteArray &document, const QString &runningVersion, const QString &target) {
  QJsonParseError error{};
  const QJsonDocument json = QJsonDocument::fromJson(document, &error);
  if (error.error != QJsonParseError::NoError || !json.isObject()) return malformed();
  const QJsonObject feed = json.object();

  // A missing or non-string version gives an empty text, which then fails to parse.
  const QString versionText = feed.value(QStringLiteral("version")).toString();
  const auto offered = SemanticVersion::parse(versionText);
  const auto running = SemanticVersion::parse(runningVersion);
  if (!offered || !running) return malformed();

  const auto notes = optionalText(feed, QStringLiteral("notes"));
  const auto dateText = optionalText(feed, QStringLiteral("pub_date"));
  if (!notes.valid || !dateText.valid) return malformed();
  std::optional<PublicationDate> date;
  if (dateText.text) {
    date = parsePublicationDate(*dateText.text);
    if (!date) return malformed();
  }

  // A missing "platforms" member reads as an empty object, so the lookup gives undefined and the
  // feed is Malformed.
  const QJsonValue platform = feed.value(QStringLiteral("platforms")).toObject().value(target);
  if (!platform.isObject()) return malformed();
  const QJsonObject entry = platform.toObject();
  const QUrl downloadUrl(entry.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
  const auto signature = optionalText(entry, QStringLiteral("signature"));
  if (!isDownloadAddress(downloadUrl) || !signature.valid) return malformed();

  // Equal and older versions are NotNewer; build metadata is ignored, so "2.1.0+b" against a
  // running "2.1.0" is NotNewer.
  if (!(*offered > *running)) return {FeedReading::NotNewer, std::nullopt};
  // The version is stored trimmed, as the parser saw it; a missing signature becomes an empty
  // text.
  return {FeedReading::Offered,
          UpdateOffer{versionText.trimmed(), notes.text, date, downloadUrl, signature.text.value_or(QString()), target}};
}

} // namespace coffermaster::shell
