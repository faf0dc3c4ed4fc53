#pragma once
// The publication date of a release: read from the feed's RFC 3339 time stamp and shown to the
// page in one fixed form that keeps the feed's own UTC offset and every digit of the fraction:
//
//   renderPublicationDate(*parsePublicationDate("2025-03-01T09:30:00Z"))
//     == "2025-03-01 9:30:00.0 +00:00:00"

#include <QString>
#include <cstdint>
#include <optional>

namespace coffermaster::shell {

struct PublicationDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::uint32_t nanoseconds = 0;
  int offsetSeconds = 0; ///< east of UTC is positive
};

/// nullopt for anything that is not a valid RFC 3339 date-time; a leap second (:60) counts as invalid.
std::optional<PublicationDate> parsePublicationDate(const QString &text);

/// "YYYY-MM-DD H:MM:SS.F ±HH:MM:SS": hour without leading zero, fraction without trailing
/// zeros but at least one digit.
QString renderPublicationDate(const PublicationDate &date);

} // namespace coffermaster::shell
