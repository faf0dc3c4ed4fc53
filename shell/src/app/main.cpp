// Start-up of the desktop shell: the asset scheme, the persistent web profile, the command
// bridge and the one window. A start that cannot complete says so on standard error and exits.

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QWebEngineProfile>
#include <cstdio>

#include "app_identity.h"
#include "asset_scheme.h"
#include "command_bridge.h"
#include "commands.h"
#include "config_folder.h"
#include "facility_commands.h"
#include "deep_link_startup.h"
#include "document_printer.h"
#include "ipc_script.h"
#include "main_window.h"
#include "page_log.h"
#include "shell_page.h"
#include "single_instance_startup.h"

namespace {

using namespace coffermaster::shell;

int startFailure(const QString &why) {
  std::fprintf(stderr, "Coffermaster konnte nicht gestartet werden: %s\n", qUtf8Printable(why));
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  registerAssetScheme();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kProductName));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
  QApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));

  const auto config = configFolder(QProcessEnvironment::systemEnvironment());
  if (!config) return startFailure(QStringLiteral("no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)"));
  if (!QDir().mkpath(*config)) return startFailure(QStringLiteral("cannot create %1").arg(*config));

  // A second launch hands its arguments to the running instance and ends here, before it
  // touches the web profile that the running instance holds.
  auto instance = claimFirstInstance(*config, QApplication::arguments());
  if (instance.exitCode) return *instance.exitCode;

  const auto ipcScript = ipcBridgeScript();
  if (!ipcScript) return startFailure(QStringLiteral("the page bridge is missing from the executable"));

  AssetSchemeHandler assets; // declared first: the profile refers to it until the profile is gone
  // A named profile keeps the page's storage (local storage, the vault database) across runs;
  // Qt's default profile would forget it on exit.
  QWebEngineProfile profile(QStringLiteral("coffermaster"));
  profile.setPersistentStoragePath(QDir(*config).filePath(QStringLiteral("webengine")));
  profile.setCachePath(QDir(*config).filePath(QStringLiteral("webengine-cache")));
  profile.installUrlSchemeHandler(kAssetScheme, &assets);

  ShellContext context; // the page-facing members are set once bridge and window exist
  context.configFolder = *config;
  FacilityHost facilities;
  DocumentPrinter printer(assets, [&facilities] { return facilities.window.data(); });
  CommandTable commands = buildCommandTable(context, PageLog::fromEnvironment());
  addFacilityCommands(commands, facilities);
  addPrintingCommand(commands, printer);
  ShellPage *page = nullptr;
  CommandBridge bridge(std::move(commands), [&page] { return page && page->showsOwnPage(); });
  facilities.emitToPage = [&bridge, &facilities](const QString &event, const QJsonValue &payload) {
    if (facilities.events.hasListener(event)) bridge.emitEvent(event, payload);
  };
  context.emitToPage = [&facilities](const QString &event) { facilities.emitToPage(event, QJsonValue::Null); };
  MainWindow window(profile, *ipcScript, bridge, *config);
  page = &window.page();
  facilities.window = &window;
  facilities.page = page;
  context.raiseWindow = [&window] {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
  };
  window.show();

  DeepLinkInbox deepLinks(context.pendingInvitation, deepLinkReactions(context));
  receiveDeepLinks(deepLinks, instance.listener.get(), context, QApplication::arguments());

  return QApplication::exec();
}
