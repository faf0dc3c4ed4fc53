#pragma once
// `biometric_status`, `biometric_enroll`, `biometric_unlock`, `biometric_disable`: they check the
// page's request strictly, consult the backend and turn every outcome into the page's codes.
// Each command runs as a task off the GUI thread; the methods below are the synchronous work.

#include <functional>
#include <memory>

#include "biometric_backend.h"
#include "command_table.h"

namespace coffermaster::shell {

class BiometricCommands {
public:
  explicit BiometricCommands(std::shared_ptr<BiometricBackend> backend) : m_backend(std::move(backend)) {}

  /// {"availability": code, "enrolled": bool, "bootTime": null}
  CommandResult status(const QString &account) const;
  CommandResult enroll(const QString &account, const QString &secret) const;
  /// The enrolled key as Base64url text without padding.
  CommandResult unlock(const QString &account) const;
  CommandResult disable(const QString &account) const;

private:
  std::shared_ptr<BiometricBackend> m_backend;
};

/// Starts a task that may run on any thread.
using TaskRunner = std::function<void(std::function<void()>)>;
void runOnThreadPool(std::function<void()> task);

void addBiometricCommands(CommandTable &table, std::shared_ptr<BiometricBackend> backend,
                          TaskRunner run = runOnThreadPool);

} // namespace coffermaster::shell
