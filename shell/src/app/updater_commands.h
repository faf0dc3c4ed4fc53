#pragma once
// `update_check` and `update_install`: both answer asynchronously, the network transfers run
// on the event loop and the signature check and installation on a worker thread.

#include "command_table.h"

namespace coffermaster::shell {

void addUpdaterCommands(CommandTable &table);

} // namespace coffermaster::shell
