#pragma once
// Wipes a copied secret from the clipboard after a delay, but only if the clipboard still holds
// exactly that text and no later arm or disarm happened in between.
//
//   ClipboardClearer clearer(clipboard, runOnClipboardThread, waitOnDetachedThread);
//   clearer.arm(QStringLiteral("s3cret"), 30); // 30 s later: cleared if it still reads "s3cret"
//   clearer.disarm();                          // every waiting wipe now ends without effect

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "clear_state.h"
#include "clipboard_access.h"

namespace coffermaster::shell {

inline constexpr std::uint64_t kClearDelayMinSeconds = 1;
inline constexpr std::uint64_t kClearDelayMaxSeconds = 3600;

/// 0 becomes 1 second, anything above an hour becomes an hour.
std::chrono::seconds clampedClearDelay(std::uint64_t seconds);

/// The last step of a wipe: clears only if `generation` is still current, `armedText` is not
/// empty and the clipboard's text equals it exactly (no trimming, no line-ending changes).
void wipeIfUnchanged(const ClearState &state, std::uint64_t generation, const QString &armedText,
                     ClipboardAccess &clipboard);

/// Runs a task after a delay without blocking the caller.
using DelayedRun = std::function<void(std::chrono::seconds delay, std::function<void()> task)>;
/// Runs a task on the thread that may touch the clipboard.
using ClipboardThreadRun = std::function<void(std::function<void()> task)>;

/// Each call sleeps on a thread of its own that is never joined; the process may end while it
/// sleeps, which abandons the wipe.
void runOnDetachedThread(std::chrono::seconds delay, std::function<void()> task);

class ClipboardClearer {
public:
  ClipboardClearer(std::shared_ptr<ClipboardAccess> clipboard, ClipboardThreadRun onClipboardThread,
                   DelayedRun later = runOnDetachedThread);

  void arm(const QString &text, std::uint64_t seconds);
  void disarm();

private:
  std::shared_ptr<ClearState> m_state = std::make_shared<ClearState>();
  std::shared_ptr<ClipboardAccess> m_clipboard;
  ClipboardThreadRun m_onClipboardThread;
  DelayedRun m_later;
};

} // namespace coffermaster::shell
