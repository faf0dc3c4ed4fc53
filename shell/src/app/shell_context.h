#pragma once
// What the shell's commands may reach: created once in main(), alive until the process ends.

#include <QString>
#include <functional>

#include "deep_link/pending_invitation.h"
#include "dialog_language/dialog_language.h"

namespace coffermaster::shell {

class CommandBridge;

struct ShellContext {
  QString configFolder;            ///< existing; server.json and the window state live here
  std::function<void()> raiseWindow; ///< restores, shows and focuses the window `main`
  /// Sends an event to the page (for example `einladung-link`); set once the bridge exists.
  std::function<void(const QString &event)> emitToPage;
  PendingInvitation pendingInvitation; ///< the invitation token waiting for the page
  DialogLanguage dialogLanguage;       ///< Qt's catalogue for the page's language
};

} // namespace coffermaster::shell
