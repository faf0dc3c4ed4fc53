/*
 * Turns the claim on the per-user instance socket into what main() needs: an exit code when this
 * process must stop, and a listener when it becomes the first instance. The arguments and working
 * directory travel with the claim, so a running instance can act on this launch.
 */
#include "single_instance_startup.h"

#include <QDir>
#include <QProcessEnvironment>
#include <cstdio>

#include "single_instance/instance_socket.h"

namespace coffermaster::shell {

StartupClaim claimFirstInstance(const QString &configFolder, const QStringList &arguments) {
  const QString socketPath = instanceSocketPath(QProcessEnvironment::systemEnvironment(), configFolder);
  InstanceClaim claim = claimInstance(socketPath, LaunchMessage{arguments, QDir::currentPath()});
  switch (claim.outcome) {
  case InstanceClaim::Outcome::First:
    return {std::nullopt, std::move(claim.listener)};
  case InstanceClaim::Outcome::Forwarded:
    return {0, nullptr};
  case InstanceClaim::Outcome::Failed:
    std::fprintf(stderr, "Coffermaster konnte nicht gestartet werden: the running instance did not take this launch (%s)\n",
                 qUtf8Printable(claim.problem));
    return {1, nullptr};
  // Alone falls through to a warning and runs without a listener.
  case InstanceClaim::Outcome::Alone:
    break;
  }
  // Without the socket the shell still works; only later launches cannot reach it.
  std::fprintf(stderr, "single instance unavailable: %s\n", qUtf8Printable(claim.problem));
  return {std::nullopt, nullptr};
}

} // namespace coffermaster::shell
