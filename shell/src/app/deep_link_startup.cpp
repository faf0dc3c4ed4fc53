/*
 * Connects deep links to the shell: its reactions raise the window, notify the page with
 * kInvitationEvent and echo discarded-link lines to standard error.
 */
#include "deep_link_startup.h"

#include <cstdio>

#include "deep_link/invitation_link.h"

namespace coffermaster::shell {

DeepLinkInbox::Reactions deepLinkReactions(const ShellContext &context) {
  return {
      [&context] {
        if (context.raiseWindow) context.raiseWindow();
      },
      [&context] {
        if (context.emitToPage) context.emitToPage(QString::fromLatin1(kInvitationEvent));
      },
      [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
      },
  };
}

void receiveDeepLinks(DeepLinkInbox &inbox, LaunchListener *listener, const ShellContext &context,
                      const QStringList &launchArguments) {
  if (listener) {
    listener->setHandler([&inbox, &context](const LaunchMessage &launch) {
      inbox.handle(deepLinkArguments(launch.arguments));
      if (context.raiseWindow) context.raiseWindow();
    });
  }
  // Runs after the listener's handler is installed, and handles this process's own launch
  // arguments.
  inbox.handle(deepLinkArguments(launchArguments));
}

} // namespace coffermaster::shell
