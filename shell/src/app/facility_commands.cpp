/*
 * Registers the page's clipboard, menu and opener commands next to the event commands.
 * set_app_menu parses a menu model and builds a fresh QMenuBar, wiring edit items to the page's
 * web actions, window items to window changes and custom items to a "menu-item" event. app_menu
 * reads the installed bar back as JSON. The handlers keep references to FacilityHost, so it must
 * outlive the table; its window, page and emitToPage are checked each time an item is triggered.
 */
#include "facility_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QWebEnginePage>
#include <functional>
#include <memory>
#include <optional>

#include "menu/menu_model.h"
#include "opener/external_url.h"

namespace coffermaster::shell {

namespace {

// A missing or non-string member yields an empty string, as QJsonValue::toString does.
QString text(const QJsonObject &args, const char *name) { return args.value(QLatin1String(name)).toString(); }

void addClipboard(CommandTable &table) {
  table.add({QStringLiteral("plugin:clipboard|read_text"), {}, [](const QJsonObject &, const Respond &respond) {
               // Answers an empty string when the clipboard holds no text.
               respond(CommandResult::success(QGuiApplication::clipboard()->text()));
             }});
  table.add({QStringLiteral("plugin:clipboard|write_text"),
             {{QStringLiteral("text"), ArgumentType::Text}},
             [](const QJsonObject &args, const Respond &respond) {
               QGuiApplication::clipboard()->setText(text(args, "text"));
               respond(CommandResult::success());
             }});
  table.add({QStringLiteral("plugin:clipboard|write_html"),
             {{QStringLiteral("html"), ArgumentType::Text}, {QStringLiteral("altText"), ArgumentType::Text}},
             [](const QJsonObject &args, const Respond &respond) {
               // Both formats go into one QMimeData, so a rich-text target pastes the HTML and a
               // plain-text target pastes altText.
               auto data = std::make_unique<QMimeData>();
               data->setHtml(text(args, "html"));
               data->setText(text(args, "altText"));
               QGuiApplication::clipboard()->setMimeData(data.release()); // the clipboard takes ownership
               respond(CommandResult::success());
             }});
  table.add({QStringLiteral("plugin:clipboard|clear"), {}, [](const QJsonObject &, const Respond &respond) {
               QGuiApplication::clipboard()->clear();
               respond(CommandResult::success());
             }});
}

// Pairs the page action an edit item triggers with its platform shortcut.
struct EditItem {
  QWebEnginePage::WebAction action;
  QKeySequence::StandardKey shortcut;
};

// Only the six edit items map; any other item returns nullopt so addPredefined tries windowChange
// next.
std::optional<EditItem> editItem(PredefinedItem item) {
  switch (item) {
  case PredefinedItem::Undo: return EditItem{QWebEnginePage::Undo, QKeySequence::Undo};
  case PredefinedItem::Redo: return EditItem{QWebEnginePage::Redo, QKeySequence::Redo};
  case PredefinedItem::Cut: return EditItem{QWebEnginePage::Cut, QKeySequence::Cut};
  case PredefinedItem::Copy: return EditItem{QWebEnginePage::Copy, QKeySequence::Copy};
  case PredefinedItem::Paste: return EditItem{QWebEnginePage::Paste, QKeySequence::Paste};
  case PredefinedItem::SelectAll: return EditItem{QWebEnginePage::SelectAll, QKeySequence::SelectAll};
  default: return std::nullopt;
  }
}

// Maximize and Fullscreen toggle: a second trigger brings the window back to normal size. Quit
// ends the application rather than closing only the window.
std::function<void(QMainWindow &)> windowChange(PredefinedItem item) {
  switch (item) {
  case PredefinedItem::Quit: return [](QMainWindow &) { QApplication::quit(); };
  case PredefinedItem::CloseWindow: return [](QMainWindow &window) { window.close(); };
  case PredefinedItem::Hide: return [](QMainWindow &window) { window.hide(); };
  case PredefinedItem::Minimize: return [](QMainWindow &window) { window.showMinimized(); };
  case PredefinedItem::Maximize:
    return [](QMainWindow &window) { window.isMaximized() ? window.showNormal() : window.showMaximized(); };
  case PredefinedItem::Fullscreen:
    return [](QMainWindow &window) { window.isFullScreen() ? window.showNormal() : window.showFullScreen(); };
  // The empty function converts to false, which sends addPredefined to its disabled branch.
  default: return nullptr;
  }
}

// Edit items go to the page's web action, so Copy or Paste act on the page's selection and focus.
void addPredefined(QMenu &menu, const MenuPredefined &item, FacilityHost &host) {
  QAction *action = menu.addAction(item.text);
  if (const auto edit = editItem(item.item)) {
    action->setShortcut(edit->shortcut);
    QObject::connect(action, &QAction::triggered, [&host, webAction = edit->action] {
      // The page is looked up on each trigger, so an item built before a page exists does nothing
      // instead of failing.
      if (host.page) host.page->triggerAction(webAction);
    });
  } else if (auto change = windowChange(item.item)) {
    // Quit is the only window change that gets a shortcut.
    if (item.item == PredefinedItem::Quit) action->setShortcut(QKeySequence::Quit);
    QObject::connect(action, &QAction::triggered, [&host, change = std::move(change)] {
      if (host.window) change(*host.window);
    });
  } else {
    // HideOthers and ShowAll switch between applications on macOS; with one window there is
    // nothing else to show or hide here.
    action->setEnabled(false);
  }
}

// The bar is filled completely before the window receives it. Submenu and custom item ids become
// object names, which describeMenu reads back as "id".
void installMenu(const MenuModel &model, FacilityHost &host) {
  auto bar = std::make_unique<QMenuBar>();
  for (const Submenu &submenu : model.submenus) {
    QMenu *menu = bar->addMenu(submenu.text);
    menu->setObjectName(submenu.id);
    for (const MenuItem &item : submenu.items) {
      if (std::holds_alternative<MenuSeparator>(item)) {
        menu->addSeparator();
      } else if (const auto *predefined = std::get_if<MenuPredefined>(&item)) {
        addPredefined(*menu, *predefined, host);
      } else {
        const auto &custom = std::get<MenuCustom>(item);
        QAction *action = menu->addAction(custom.text);
        action->setObjectName(custom.id);
        // The accelerator text is parsed by QKeySequence; an empty one leaves the item without a
        // shortcut.
        if (!custom.accelerator.isEmpty()) action->setShortcut(QKeySequence(custom.accelerator));
        QObject::connect(action, &QAction::triggered, [&host, id = custom.id] {
          // The page learns only the item's id; nothing is sent while emitToPage is unset.
          if (host.emitToPage) host.emitToPage(QStringLiteral("menu-item"), QJsonObject{{QStringLiteral("id"), id}});
        });
      }
    }
  }
  host.window->setMenuBar(bar.release()); // the window owns its menu bar and deletes the old one
}

// Only the corner moves to screen coordinates; the size is kept. A rect at (10, 5) of size 80 by
// 20 in a widget placed at (100, 200) on screen gives x 110, y 205, width 80, height 20.
QJsonObject globalRect(const QWidget &widget, const QRect &rect) {
  const QPoint topLeft = widget.mapToGlobal(rect.topLeft());
  return {{QStringLiteral("x"), topLeft.x()},
          {QStringLiteral("y"), topLeft.y()},
          {QStringLiteral("width"), rect.width()},
          {QStringLiteral("height"), rect.height()}};
}

/// The installed menu as the window shows it: texts, ids, key sequences and, for the bar's titles
/// and the items of an open submenu, where they are on the screen. It changes nothing; tests read
/// it to find and click the real menu.
QJsonObject describeMenu(const QMenuBar &bar) {
  QJsonArray submenus;
  for (QAction *title : bar.actions()) {
    QMenu *menu = title->menu();
    // Actions in the bar without a submenu are left out.
    if (!menu) continue;
    QJsonArray items;
    for (QAction *action : menu->actions()) {
      if (action->isSeparator()) {
        items.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("separator")}});
        continue;
      }
      QJsonObject item{{QStringLiteral("type"), QStringLiteral("item")},
                       {QStringLiteral("id"), action->objectName()},
                       {QStringLiteral("text"), action->text()},
                       {QStringLiteral("shortcut"), action->shortcut().toString(QKeySequence::PortableText)},
                       {QStringLiteral("enabled"), action->isEnabled()}};
      // actionGeometry is relative to the menu, so it is converted through the menu rather than
      // the bar.
      if (menu->isVisible()) item.insert(QStringLiteral("rect"), globalRect(*menu, menu->actionGeometry(action)));
      items.append(item);
    }
    submenus.append(QJsonObject{{QStringLiteral("id"), menu->objectName()},
                                {QStringLiteral("text"), title->text()},
                                {QStringLiteral("open"), menu->isVisible()},
                                {QStringLiteral("rect"), globalRect(bar, bar.actionGeometry(title))},
                                {QStringLiteral("items"), items}});
  }
  return {{QStringLiteral("submenus"), submenus}};
}

void addMenu(CommandTable &table, FacilityHost &host) {
  table.add({QStringLiteral("plugin:menu|set_app_menu"),
             {{QStringLiteral("menu"), ArgumentType::Object}},
             [&host](const QJsonObject &args, const Respond &respond) {
               // The parser's error text becomes the failure answer. Parsing runs before the
               // window check, so a malformed menu is reported even with no window.
               const MenuParse parsed = parseMenuModel(args.value(QStringLiteral("menu")));
               if (!parsed.model) return respond(CommandResult::failure(parsed.error));
               if (!host.window) return respond(CommandResult::failure(QStringLiteral("no window")));
               installMenu(*parsed.model, host);
               respond(CommandResult::success());
             }});
  table.add({QStringLiteral("plugin:menu|app_menu"), {}, [&host](const QJsonObject &, const Respond &respond) {
               // No window, or a window without a menu bar yet, answers success with an empty
               // submenus list, not a failure.
               const auto *bar = host.window ? qobject_cast<QMenuBar *>(host.window->menuWidget()) : nullptr;
               if (!bar) return respond(CommandResult::success(QJsonObject{{QStringLiteral("submenus"), QJsonArray{}}}));
               respond(CommandResult::success(describeMenu(*bar)));
             }});
}

void addOpener(CommandTable &table) {
  table.add({QStringLiteral("plugin:opener|open_url"),
             {{QStringLiteral("url"), ArgumentType::Text}},
             [](const QJsonObject &args, const Respond &respond) {
               // The same failure covers an address externalUrl refuses and one the desktop cannot
               // open.
               if (!openExternally(text(args, "url"))) {
                 return respond(CommandResult::failure(QStringLiteral("not allowed to open url")));
               }
               respond(CommandResult::success());
             }});
}

} // namespace

// openUrl runs only when externalUrl produced a URL; otherwise the answer is false.
bool openExternally(const QString &address) {
  const auto url = externalUrl(address);
  return url && QDesktopServices::openUrl(*url);
}

// host is passed on by reference into handlers that keep it, so it must outlive the table.
void addFacilityCommands(CommandTable &table, FacilityHost &host) {
  addClipboard(table);
  addEventCommands(table, host.events);
  addMenu(table, host);
  addOpener(table);
}

} // namespace coffermaster::shell
