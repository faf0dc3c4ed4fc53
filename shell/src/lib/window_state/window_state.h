#pragma once
// The main window's geometry across runs, in `.window-state.json` of the configuration folder:
//   {"x": 80, "y": 40, "width": 1280, "height": 820, "maximized": false, "fullscreen": false}
// A missing or unreadable file means "no saved state"; it never stops the start.

#include <QRect>
#include <QString>
#include <optional>

namespace coffermaster::shell {

inline constexpr char kWindowStateFile[] = ".window-state.json";

struct WindowState {
  QRect geometry; ///< the normal (not maximised) geometry of the window's contents
  bool maximized = false;
  bool fullscreen = false;
};

std::optional<WindowState> readWindowState(const QString &configFolder);
/// Replaces the file atomically; false when it could not be written.
bool writeWindowState(const QString &configFolder, const WindowState &state);

} // namespace coffermaster::shell
