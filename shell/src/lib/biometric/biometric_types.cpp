/*
 * Turns availability values and biometric errors into the short texts the page receives; a
 * rejection joins the error's kind with its availability code or its detail.
 */
#include "biometric_types.h"

#include <array>

namespace coffermaster::shell {

QString availabilityCode(Availability availability) {
  // Indexed by the availability's value.
  static constexpr std::array<const char *, 6> codes{"available",    "unsigned",   "no_biometry",
                                                     "not_enrolled", "locked_out", "unsupported"};
  // at() throws std::out_of_range for a value outside 0 to 5; LockedOut, value 4, yields
  // "locked_out".
  return QString::fromLatin1(codes.at(static_cast<std::size_t>(availability)));
}

QString BiometricError::rejectionText() const {
  switch (kind) {
  case Kind::Invalid:
    return QStringLiteral("invalid");
  case Kind::Unavailable:
    return QStringLiteral("unavailable:") + availabilityCode(availability);
  case Kind::Cancelled:
    return QStringLiteral("cancelled");
  case Kind::AuthFailed:
    return QStringLiteral("auth_failed");
  case Kind::NotFound:
    return QStringLiteral("not_found");
  case Kind::Invalidated:
    return QStringLiteral("invalidated");
  case Kind::Failed:
    // Failed leaves the switch for the final return, so an empty detail gives just "failed:".
    break;
  }
  return QStringLiteral("failed:") + detail;
}

} // namespace coffermaster::shell
