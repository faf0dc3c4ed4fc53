#pragma once
// Deep links reach the shell in two ways: as arguments of this process's own launch, and as
// arguments of a later launch that the single-instance listener forwards. A forwarded launch
// is handled in two steps: its deep links first, then the window comes to the front (also when
// the launch brought no link at all).

#include <QStringList>

#include "deep_link/deep_link_inbox.h"
#include "shell_context.h"
#include "single_instance/instance_claim.h"

namespace coffermaster::shell {

/// Raises the window, tells the page, writes discarded-link lines to standard error.
DeepLinkInbox::Reactions deepLinkReactions(const ShellContext &context);

/// `listener` may be null (no single instance); inbox, listener and context outlive the loop.
void receiveDeepLinks(DeepLinkInbox &inbox, LaunchListener *listener, const ShellContext &context,
                      const QStringList &launchArguments);

} // namespace coffermaster::shell
