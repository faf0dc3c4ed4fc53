/*
 * Parses RFC 3339 time stamps into a PublicationDate of separate fields and renders one back as
 * text. The pattern checks the shape, and parsePublicationDate then checks the ranges.
 */
#include "publication_date.h"

#include <QDate>
#include <QRegularExpression>
#include <cstdlib>

namespace coffermaster::shell {

namespace {

const QRegularExpression &rfc3339Pattern() {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:([Zz])|([+-])(\d{2}):(\d{2}))$)"));
  return pattern;
}

/// Nanoseconds from the digits after the decimal point; digits past the ninth are below what a
/// time stamp can carry and are dropped.
std::uint32_t nanosecondsOf(QString digits) {
  // "5" becomes "500000000", which is 500000000 ns; "1234567891" is cut to "123456789".
  digits = digits.left(9).leftJustified(9, u'0');
  return digits.toUInt();
}

} // namespace

std::optional<PublicationDate> parsePublicationDate(const QString &text) {
  const auto match = rfc3339Pattern().match(text.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  const auto field = [&match](int index) { return match.captured(index).toInt(); };
  PublicationDate date{field(1), field(2), field(3), field(4), field(5), field(6), 0, 0};
  if (match.hasCaptured(7)) date.nanoseconds = nanosecondsOf(match.captured(7));
  // Group 8 is the Z form, which leaves offsetSeconds at zero. Otherwise groups 9 to 11 hold the
  // sign, hours and minutes, so "+05:30" gives 19800 and "-05:30" gives -19800.
  if (!match.hasCaptured(8)) {
    const int offsetHours = field(10);
    const int offsetMinutes = field(11);
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    date.offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (match.captured(9) == u"-" ? -1 : 1);
  }
  // A second of 60 is refused, and QDate rejects days such as February 30.
  if (!QDate::isValid(date.year, date.month, date.day) || date.hour > 23 || date.minute > 59 || date.second > 59) {
    return std::nullopt;
  }
  return date;
}

QString renderPublicationDate(const PublicationDate &date) {
  QString fraction = QStringLiteral("%1").arg(date.nanoseconds, 9, 10, QChar(u'0'));
  while (fraction.size() > 1 && fraction.endsWith(u'0')) fraction.chop(1);
  const int offset = std::abs(date.offsetSeconds);
  const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); };
  // The offset is written with seconds, so -19800 renders as "-05:30:00".
  return QStringLiteral("%1-%2-%3 %4:%5:%6.%7 %8%9:%10:%11")
      .arg(QStringLiteral("%1").arg(date.year, 4, 10, QChar(u'0')), two(date.month), two(date.day))
      .arg(date.hour)
      .arg(two(date.minute), two(date.second), fraction, date.offsetSeconds < 0 ? QStringLiteral("-") : QStringLiteral("+"),
           two(offset / 3600), two(offset / 60 % 60), two(offset % 60));
}

} // namespace coffermaster::shell
