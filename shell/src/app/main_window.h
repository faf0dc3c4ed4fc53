#pragma once
// The one window `main`: a web view on the embedded page, wired to the command bridge. It keeps
// its geometry across runs in the configuration folder.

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
  /// `profile` and `bridge` must outlive the window.
  MainWindow(QWebEngineProfile &profile, const QWebEngineScript &ipcScript, CommandBridge &bridge,
             QString configFolder);

  ShellPage &page() const { return *m_page; }

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void restoreGeometry();

  QString m_configFolder;
  QWebChannel m_channel;
  ShellPage *m_page; ///< owned by the web view
};

} // namespace coffermaster::shell
