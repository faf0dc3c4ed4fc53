#include "biometric_backend.h"
#include "unsupported_backend.h"

namespace coffermaster::shell {

std::shared_ptr<BiometricBackend> makePlatformBiometricBackend() {
  // No platform has a biometric store in this build (Windows included): every platform gets the
  // backend that reports the feature as unsupported. A real store is a file of its own per
  // platform, selected here with #if.
  return std::make_shared<UnsupportedBiometricBackend>();
}

} // namespace coffermaster::shell
