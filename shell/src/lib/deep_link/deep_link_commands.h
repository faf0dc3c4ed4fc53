#pragma once
// `deep_link_take_invitation`: the waiting invitation token, or null; taking it empties the slot.

#include "command_table.h"
#include "pending_invitation.h"

namespace coffermaster::shell {

/// `pending` must outlive the table.
void addDeepLinkCommands(CommandTable &table, PendingInvitation &pending);

} // namespace coffermaster::shell
