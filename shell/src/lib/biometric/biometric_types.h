#pragma once
// What a biometric backend reports, and the short texts the page receives for it. The page
// splits a rejection at its first colon: "unavailable:unsupported" -> code and detail.

#include <QString>
#include <optional>
#include <variant>

namespace coffermaster::shell {

enum class Availability {
  Available = 0,
  Unsigned = 1,
  NoBiometry = 2,
  NotEnrolled = 3,
  LockedOut = 4,
  Unsupported = 5,
};

/// `available`, `unsigned`, `no_biometry`, `not_enrolled`, `locked_out`, `unsupported`.
QString availabilityCode(Availability availability);

struct BiometricError {
  enum class Kind { Invalid, Unavailable, Cancelled, AuthFailed, NotFound, Invalidated, Failed };

  Kind kind;
  Availability availability = Availability::Unsupported; ///< for Unavailable
  QString detail;                                        ///< for Failed

  static BiometricError of(Kind kind) { return {kind, Availability::Unsupported, {}}; }
  static BiometricError unavailable(Availability why) { return {Kind::Unavailable, why, {}}; }
  static BiometricError failed(const QString &message) { return {Kind::Failed, Availability::Unsupported, message}; }

  /// `invalid`, "unavailable:<code>", `cancelled`, `auth_failed`, `not_found`, `invalidated`,
  /// "failed:<detail>".
  QString rejectionText() const;
};

/// A value or the error that stopped it.
template <typename T> using BiometricResult = std::variant<T, BiometricError>;
/// Success (nullopt) or the error.
using BiometricOutcome = std::optional<BiometricError>;

} // namespace coffermaster::shell
