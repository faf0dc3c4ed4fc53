#include "main_window.h"

#include <QScreen>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "app_identity.h"
#include "command_bridge.h"
#include "shell_page.h"

namespace coffermaster::shell {

MainWindow::MainWindow(QWebEngineProfile &profile, const QWebEngineScript &ipcScript, CommandBridge &bridge) {
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QString::fromLatin1(kProductName));
  setMinimumSize(kWindowMinimumWidth, kWindowMinimumHeight);
  resize(kWindowWidth, kWindowHeight);

  // Qt's object tree owns the view (child of the window) and the page (child of the view).
  auto *view = new QWebEngineView(this);
  m_page = new ShellPage(&profile, view);
  m_page->scripts().insert(ipcScript);
  m_channel.registerObject(QStringLiteral("coffermasterBridge"), &bridge);
  m_page->setWebChannel(&m_channel, QWebEngineScript::MainWorld);
  view->setPage(m_page);
  setCentralWidget(view);

  m_page->load(QUrl(QString::fromLatin1(kStartPage)));
  centreOnScreen();
}

void MainWindow::centreOnScreen() {
  if (const QScreen *display = screen()) {
    const QRect available = display->availableGeometry();
    move(available.center() - rect().center());
  }
}

} // namespace coffermaster::shell
