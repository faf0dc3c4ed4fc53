#include "biometric_types.h"

namespace coffermaster::shell {

QString availabilityCode(Availability availability) {
  switch (availability) {
  case Availability::Available:
    return QStringLiteral("available");
  case Availability::Unsigned:
    return QStringLiteral("unsigned");
  case Availability::NoBiometry:
    return QStringLiteral("no_biometry");
  case Availability::NotEnrolled:
    return QStringLiteral("not_enrolled");
  case Availability::LockedOut:
    return QStringLiteral("locked_out");
  case Availability::Unsupported:
    break;
  }
  return QStringLiteral("unsupported");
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
    break;
  }
  return QStringLiteral("failed:") + detail;
}

} // namespace coffermaster::shell
