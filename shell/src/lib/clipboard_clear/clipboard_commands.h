#pragma once
// `clipboard_arm_clear` (`text`, `seconds`) and `clipboard_disarm_clear`: both answer null at
// once; the wipe itself happens later, independent of the page.

#include <memory>

#include "clipboard_clearer.h"
#include "command_table.h"

namespace coffermaster::shell {

void addClipboardClearCommands(CommandTable &table, std::shared_ptr<ClipboardClearer> clearer);

} // namespace coffermaster::shell
