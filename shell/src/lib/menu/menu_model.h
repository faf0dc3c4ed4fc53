#pragma once
// The application menu as the page describes it to the menu facility:
//   {"submenus": [{"id": "edit", "text": "Bearbeiten", "items": [
//       {"type": "predefined", "item": "Copy", "text": "Kopieren"},
//       {"type": "separator"},
//       {"type": "custom", "id": "edit.favorite", "text": "Favorit", "accelerator": "CmdOrCtrl+D"}]}]}
// Picking a custom item sends the page the event `menu-item` with `{"id": …}`.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace coffermaster::shell {

enum class PredefinedItem {
  Undo, Redo, Cut, Copy, Paste, SelectAll,
  Hide, HideOthers, ShowAll, Quit, CloseWindow, Minimize, Maximize, Fullscreen,
};

struct MenuSeparator {};
struct MenuPredefined {
  PredefinedItem item;
  QString text;
};
struct MenuCustom {
  QString id;
  QString text;
  QString accelerator; ///< in the shell's key-sequence form ("Ctrl+Shift+L"), or empty
};
using MenuItem = std::variant<MenuSeparator, MenuPredefined, MenuCustom>;

struct Submenu {
  QString id;
  QString text;
  QList<MenuItem> items;
};

struct MenuModel {
  QList<Submenu> submenus;
};

struct MenuParse {
  std::optional<MenuModel> model;
  QString error;
};

MenuParse parseMenuModel(const QJsonValue &menu);

/// "CmdOrCtrl+Alt+Shift+K" → "Ctrl+Alt+Shift+K" (Qt maps Ctrl to Command on macOS); nullopt for
/// an unknown modifier or an empty key.
std::optional<QString> keySequenceText(const QString &accelerator);

} // namespace coffermaster::shell
