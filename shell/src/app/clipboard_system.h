#pragma once
// The system clipboard behind ClipboardAccess, and the clearer the shell's commands use. The
// wipe threads never touch the clipboard themselves: their last step is queued to the GUI thread,
// the only thread on which Qt's clipboard may be used.

#include <memory>

#include "clipboard_clear/clipboard_clearer.h"

namespace coffermaster::shell {

/// Needs the application object; wipes still waiting when the event loop ends are dropped.
std::shared_ptr<ClipboardClearer> makeSystemClipboardClearer();

} // namespace coffermaster::shell
