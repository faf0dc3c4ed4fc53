/*
 * Builds the shell's one main window around a web view. The view's page carries the injected
 * bridge script and a web channel that exposes the command bridge as coffermasterBridge. The
 * constructor restores the saved geometry before loading the start page. Geometry is read from the
 * configuration folder at construction and written back there in closeEvent, so both steps share
 * that folder's saved window state.
 */
#include "main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "app_identity.h"
#include "command_bridge.h"
#include "facility_commands.h"
#include "page_files.h"
#include "shell_page.h"
#include "window_state/window_state.h"

namespace coffermaster::shell {

namespace {

// True when any screen's available area overlaps the rectangle, even by a sliver. With no screens
// listed it is false, so the saved geometry is ignored.
bool fitsSomeScreen(const QRect &geometry) {
  for (const QScreen *display : QGuiApplication::screens()) {
    if (display->availableGeometry().intersects(geometry)) return true;
  }
  return false;
}

} // namespace

MainWindow::MainWindow(QWebEngineProfile &profile, const QWebEngineScript &ipcScript, CommandBridge &bridge,
                       QString configFolder)
    : m_configFolder(std::move(configFolder)) {
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QString::fromLatin1(kProductName));
  setMinimumSize(kWindowMinimumWidth, kWindowMinimumHeight);

  // Qt's object tree owns the view (child of the window) and the page (child of the view).
  auto *view = new QWebEngineView(this);
  m_page = new ShellPage(&profile, view);
  m_page->scripts().insert(ipcScript);
  m_channel.registerObject(QStringLiteral("coffermasterBridge"), &bridge);
  // The channel goes into the main world, the same world the bridge script from ipcBridgeScript is
  // injected into.
  m_page->setWebChannel(&m_channel, QWebEngineScript::MainWorld);
  // Links that ask for a new window open in the system browser; the shell has one window.
  connect(m_page, &QWebEnginePage::newWindowRequested, this,
          [](QWebEngineNewWindowRequest &request) { openExternally(request.requestedUrl().toString()); });
  view->setPage(m_page);
  setCentralWidget(view);
  new PageFiles(profile, *view); // owned by the view

  restoreGeometry();
  m_page->load(QUrl(QString::fromLatin1(kStartPage)));
}

void MainWindow::restoreGeometry() {
  // The default size is set first so that the centring below, which uses rect(), works from it
  // when there is no usable saved state.
  resize(kWindowWidth, kWindowHeight);
  const auto saved = readWindowState(m_configFolder);
  if (saved && fitsSomeScreen(saved->geometry)) {
    setGeometry(saved->geometry);
    if (saved->fullscreen) setWindowState(Qt::WindowFullScreen);
    else if (saved->maximized) setWindowState(Qt::WindowMaximized);
    return;
  }
  if (const QScreen *display = screen()) move(display->availableGeometry().center() - rect().center());
}

void MainWindow::closeEvent(QCloseEvent *event) {
  // normalGeometry keeps the unmaximized rectangle, so a window closed maximized or fullscreen
  // reopens with its normal size under the restored state flag.
  writeWindowState(m_configFolder, {normalGeometry(), isMaximized(), isFullScreen()});
  QMainWindow::closeEvent(event);
}

} // namespace coffermaster::shell
