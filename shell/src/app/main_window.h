#pragma once
// The one window `main`: a web view on the embedded page, wired to the command bridge.

#include <QMainWindow>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace coffermaster::shell {

class CommandBridge;
class ShellPage;

class MainWindow final : public QMainWindow {
  Q_OBJECT

public:
  /// `profile` must outlive the window.
  MainWindow(QWebEngineProfile &profile, const QWebEngineScript &ipcScript, CommandBridge &bridge);

  ShellPage &page() const { return *m_page; }

private:
  void centreOnScreen();

  QWebChannel m_channel;
  ShellPage *m_page; ///< owned by the web view
};

} // namespace coffermaster::shell
