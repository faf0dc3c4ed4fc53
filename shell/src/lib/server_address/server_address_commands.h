#pragma once
// The page's three server-address commands: validate_server_url, set_server_url, get_server_url.
// They run inside the dispatch; no address is cached, every get reads the file again.

#include <QString>

#include "command_table.h"

namespace coffermaster::shell {

void addServerAddressCommands(CommandTable &table, const QString &configFolder);

} // namespace coffermaster::shell
