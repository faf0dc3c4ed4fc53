#pragma once
// The platform's biometric store. One implementation per platform, chosen in
// makePlatformBiometricBackend(); the command layer depends only on this interface.
// Implementations must allow concurrent calls: the commands run as independent tasks.

#include <QString>
#include <memory>

#include "biometric_types.h"
#include "secret_bytes.h"

namespace coffermaster::shell {

class BiometricBackend {
public:
  virtual ~BiometricBackend() = default;

  virtual Availability availability() = 0;
  virtual BiometricResult<bool> isEnrolled(const QString &account) = 0;
  virtual BiometricOutcome enroll(const QString &account, const SecretBytes &key) = 0;
  virtual BiometricResult<SecretBytes> unlock(const QString &account) = 0;
  virtual BiometricOutcome disable(const QString &account) = 0;
};

/// The backend of the platform this build runs on.
std::shared_ptr<BiometricBackend> makePlatformBiometricBackend();

} // namespace coffermaster::shell
