#pragma once
// The invitation token waiting for the page: at most one, the latest accepted. Deep links put it
// here (on the GUI thread), `deep_link_take_invitation` takes it out; the lock is held only for
// that one step.

#include <QString>
#include <mutex>
#include <optional>

namespace coffermaster::shell {

class PendingInvitation {
public:
  /// Replaces whatever token was waiting.
  void replace(const QString &token);
  /// The waiting token, leaving none behind.
  std::optional<QString> take();

private:
  std::mutex m_mutex;
  std::optional<QString> m_token;
};

} // namespace coffermaster::shell
