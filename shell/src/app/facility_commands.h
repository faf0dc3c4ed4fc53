#pragma once
// The platform facilities the page may use through the bridge, besides the shell's own commands:
//   plugin:clipboard|read_text, write_text (text), write_html (html, altText), clear
//   plugin:event|listen (event), unlisten (event, id)
//   plugin:menu|set_app_menu (menu)     custom items answer with the event `menu-item` {id}
//   plugin:menu|app_menu                the installed menu with its items and their places (read only)
//   plugin:opener|open_url (url)        http and https addresses, in the system browser
// Nothing else of the platform (windows, files, the updater, deep-link registration, window
// state) is reachable from the page.

#include <QPointer>

#include "command_table.h"
#include "events/event_subscriptions.h"

class QMainWindow;
class QWebEnginePage;

namespace coffermaster::shell {

/// What the facilities act on; the window and page are set once they exist.
struct FacilityHost {
  QPointer<QMainWindow> window;
  QPointer<QWebEnginePage> page;
  EventSubscriptions events;
  std::function<void(const QString &event, const QJsonValue &payload)> emitToPage;
};

void addFacilityCommands(CommandTable &table, FacilityHost &host);

/// Opens an address in the system browser when the opener allows it; false otherwise.
bool openExternally(const QString &address);

} // namespace coffermaster::shell
