#include "clipboard_clearer.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace coffermaster::shell {

std::chrono::seconds clampedClearDelay(std::uint64_t seconds) {
  return std::chrono::seconds(std::clamp(seconds, kClearDelayMinSeconds, kClearDelayMaxSeconds));
}

void wipeIfUnchanged(const ClearState &state, std::uint64_t generation, const QString &armedText,
                     ClipboardAccess &clipboard) {
  if (!state.isCurrent(generation)) return;
  const auto current = clipboard.readText();
  if (!current || armedText.isEmpty()) return;
  // QString equality compares every UTF-16 unit and the length: exact, case-sensitive.
  if (*current != armedText) return;
  clipboard.clear();
}

void runOnDetachedThread(std::chrono::seconds delay, std::function<void()> task) {
  try {
    std::thread([delay, task = std::move(task)] {
      std::this_thread::sleep_for(delay);
      task();
    }).detach();
  } catch (const std::system_error &) {
    // Out of threads: this wipe does not happen; the page's own timer still runs.
  }
}

ClipboardClearer::ClipboardClearer(std::shared_ptr<ClipboardAccess> clipboard, ClipboardThreadRun onClipboardThread,
                                   DelayedRun later)
    : m_clipboard(std::move(clipboard)), m_onClipboardThread(std::move(onClipboardThread)), m_later(std::move(later)) {}

void ClipboardClearer::arm(const QString &text, std::uint64_t seconds) {
  const std::uint64_t generation = m_state->advance();
  // The waiting task owns everything it reaches, so it may outlive this object.
  m_later(clampedClearDelay(seconds),
          [state = m_state, clipboard = m_clipboard, onClipboardThread = m_onClipboardThread, generation, text] {
            // Checked here as well, so that stale wipes never even queue work on the clipboard's
            // thread, and there again, because a disarm may come in between.
            if (!state->isCurrent(generation)) return;
            onClipboardThread([state, clipboard, generation, text] {
              wipeIfUnchanged(*state, generation, text, *clipboard);
            });
          });
}

void ClipboardClearer::disarm() { m_state->advance(); }

} // namespace coffermaster::shell
