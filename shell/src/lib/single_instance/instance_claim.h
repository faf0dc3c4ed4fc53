#pragma once
// Keeps one instance per user and configuration folder. The first instance listens on a local
// socket; a later launch connects, hands over its arguments and working directory and ends.
//
//   auto claim = claimInstance(socketPath, LaunchMessage{arguments, workingDirectory});
//   if (claim.outcome == InstanceClaim::Outcome::Forwarded) return 0;
//   claim.listener->setHandler([](const LaunchMessage &launch) { ... });   // first instance

#include <QLocalServer>
#include <functional>
#include <memory>

#include "launch_message.h"

namespace coffermaster::shell {

/// Receives the launches of later instances on the thread it lives on (the event loop delivers).
class LaunchListener {
public:
  explicit LaunchListener(const QString &socketPath);

  bool listen(QString &problem);
  /// Launches that arrive before a handler is set wait for it.
  void setHandler(std::function<void(const LaunchMessage &)> handler);

private:
  void accept();
  void deliver(const LaunchMessage &launch);

  QString m_socketPath;
  QLocalServer m_server;
  std::function<void(const LaunchMessage &)> m_handler;
  QList<LaunchMessage> m_waiting;
};

struct InstanceClaim {
  enum class Outcome {
    First,     ///< this process is the instance; `listener` is set
    Forwarded, ///< the running instance has this launch; end the process
    Alone,     ///< no instance could be reached or claimed; run without single instance
    Failed,    ///< an instance runs but did not take the launch
  };
  Outcome outcome;
  std::unique_ptr<LaunchListener> listener;
  QString problem; ///< for Alone and Failed
};

InstanceClaim claimInstance(const QString &socketPath, const LaunchMessage &launch);

} // namespace coffermaster::shell
