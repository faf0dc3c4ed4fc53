/*
 * Turns a feed answer into the result the page receives. answerWithoutFetch first decides whether
 * a fetch is needed at all; concludeUpdateCheck then reads the fetched feed and updates Pending
 * under the check's ticket. Failed fetches and malformed feeds reject with check_failed and leave
 * Pending alone, up_to_date clears it, and available replaces its offer.
 */
#include "update_check.h"

#include <QJsonObject>

#include "update_codes.h"

namespace coffermaster::shell {

namespace {

// The result always has "state" and gets "info" only when one is given.
CommandResult state(const QString &name, std::optional<QJsonObject> info = std::nullopt) {
  QJsonObject result{{QStringLiteral("state"), name}};
  if (info) result.insert(QStringLiteral("info"), *info);
  return CommandResult::success(result);
}

QJsonValue textOrNull(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue::Null; }

// Absent notes or date become JSON null rather than missing keys; the date uses the fixed rendered
// form.
QJsonObject infoOf(const UpdateOffer &offer) {
  return {{QStringLiteral("version"), offer.version},
          {QStringLiteral("notes"), textOrNull(offer.notes)},
          {QStringLiteral("date"), offer.date ? QJsonValue(renderPublicationDate(*offer.date)) : QJsonValue::Null}};
}

} // namespace

std::optional<CommandResult> answerWithoutFetch(const FeedEndpoint &endpoint) {
  switch (endpoint.kind) {
  case EndpointKind::Unconfigured:
    return state(QStringLiteral("unconfigured"));
  case EndpointKind::Refused:
    return CommandResult::failure(QString::fromLatin1(update_code::kInvalidEndpoint));
  case EndpointKind::Usable:
    return std::nullopt;
  }
  // Reached only for a value outside the enumeration.
  return CommandResult::failure(QString::fromLatin1(update_code::kCheckFailed));
}

CommandResult concludeUpdateCheck(const HttpOutcome &feed, const QString &runningVersion, const QString &target,
                                  Pending &pending, Pending::CheckTicket ticket) {
  if (!feed.succeeded()) return CommandResult::failure(QString::fromLatin1(update_code::kCheckFailed));
  FeedVerdict verdict = readReleaseFeed(feed.body, runningVersion, target);
  switch (verdict.reading) {
  case FeedReading::Malformed:
    return CommandResult::failure(QString::fromLatin1(update_code::kCheckFailed));
  case FeedReading::NotNewer:
    // A feed with nothing newer drops what an earlier check left in Pending; the ticket names this
    // check.
    pending.clear(ticket);
    return state(QStringLiteral("up_to_date"));
  case FeedReading::Offered: {
    // Built before the move below, which hands the offer's contents over to Pending.
    QJsonObject info = infoOf(*verdict.offer);
    pending.replace(std::move(*verdict.offer), ticket);
    return state(QStringLiteral("available"), info);
  }
  }
  return CommandResult::failure(QString::fromLatin1(update_code::kCheckFailed));
}

} // namespace coffermaster::shell
