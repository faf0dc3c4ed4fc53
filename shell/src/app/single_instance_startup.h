#pragma once
// The first step of start-up: become the one instance for this user and configuration folder,
// or hand this launch to the running instance and end.

#include <QStringList>
#include <memory>
#include <optional>

#include "single_instance/instance_claim.h"

namespace coffermaster::shell {

struct StartupClaim {
  std::optional<int> exitCode;             ///< set when this process must end now
  std::unique_ptr<LaunchListener> listener; ///< later launches; null when running alone
};

StartupClaim claimFirstInstance(const QString &configFolder, const QStringList &arguments);

} // namespace coffermaster::shell
