#pragma once
// A device without a biometric store: nothing is ever enrolled or kept. Status shows the feature
// as unsupported, enrolment and unlock are refused, and disabling succeeds so that the page's
// clean-up after a reset never fails. Stateless, so concurrent calls are safe.

#include "biometric_backend.h"

namespace coffermaster::shell {

class UnsupportedBiometricBackend final : public BiometricBackend {
public:
  Availability availability() override { return Availability::Unsupported; }
  BiometricResult<bool> isEnrolled(const QString &) override { return false; }
  BiometricOutcome enroll(const QString &, const SecretBytes &) override {
    return BiometricError::unavailable(Availability::Unsupported);
  }
  BiometricResult<SecretBytes> unlock(const QString &) override {
    return BiometricError::unavailable(Availability::Unsupported);
  }
  BiometricOutcome disable(const QString &) override { return std::nullopt; }
};

} // namespace coffermaster::shell
