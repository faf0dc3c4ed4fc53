#pragma once
// The complete table of commands the page may call. Each feature adds its commands here with
// one registration call; the bridge rejects every name that is not in the table.

#include "command_table.h"
#include "page_log.h"
#include "shell_context.h"

namespace coffermaster::shell {

CommandTable buildCommandTable(ShellContext &context, const PageLog &pageLog);

} // namespace coffermaster::shell
