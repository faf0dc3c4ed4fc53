#pragma once
// The web page of the main window: it shows only the shell's own page and opens no windows.

#include <QWebEnginePage>

namespace coffermaster::shell {

class ShellPage final : public QWebEnginePage {
  Q_OBJECT

public:
  using QWebEnginePage::QWebEnginePage;

  /// True while the page shown is the shell's own, the only page allowed to call commands.
  bool showsOwnPage() const;

protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage *createWindow(WebWindowType type) override;
};

} // namespace coffermaster::shell
