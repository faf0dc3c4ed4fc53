/*
 * Turns the page's JSON menu description into a MenuModel, or into a text naming the first problem
 * found. parseMenuModel walks each submenu and hands every item to parseItem, which yields either
 * a MenuItem or a message, and the first message aborts the whole parse. Accelerators of custom
 * items go through keySequenceText, which rewrites the page's modifier names into the shell's
 * key-sequence form.
 */
#include "menu_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <array>
#include <utility>

namespace coffermaster::shell {

namespace {

// predefinedItem searches this table linearly and matches names exactly, case included.
constexpr std::array<std::pair<const char *, PredefinedItem>, 14> kPredefined{{
    {"Undo", PredefinedItem::Undo},           {"Redo", PredefinedItem::Redo},
    {"Cut", PredefinedItem::Cut},             {"Copy", PredefinedItem::Copy},
    {"Paste", PredefinedItem::Paste},         {"SelectAll", PredefinedItem::SelectAll},
    {"Hide", PredefinedItem::Hide},           {"HideOthers", PredefinedItem::HideOthers},
    {"ShowAll", PredefinedItem::ShowAll},     {"Quit", PredefinedItem::Quit},
    {"CloseWindow", PredefinedItem::CloseWindow}, {"Minimize", PredefinedItem::Minimize},
    {"Maximize", PredefinedItem::Maximize},   {"Fullscreen", PredefinedItem::Fullscreen},
}};

std::optional<PredefinedItem> predefinedItem(const QString &name) {
  for (const auto &[known, item] : kPredefined) {
    if (name == QLatin1String(known)) return item;
  }
  return std::nullopt;
}

MenuParse invalid(const QString &why) { return MenuParse{std::nullopt, why}; }

std::variant<MenuItem, QString> parseItem(const QJsonObject &item) {
  const QString type = item.value(QStringLiteral("type")).toString();
  // A separator needs no other member, and any "text" on it is ignored.
  if (type == QLatin1String("separator")) return MenuItem{MenuSeparator{}};
  const QString text = item.value(QStringLiteral("text")).toString();
  // The text of a predefined item may be empty.
  if (type == QLatin1String("predefined")) {
    const auto predefined = predefinedItem(item.value(QStringLiteral("item")).toString());
    if (!predefined) return QStringLiteral("unknown predefined item %1").arg(item.value(QStringLiteral("item")).toString());
    return MenuItem{MenuPredefined{*predefined, text}};
  }
  if (type == QLatin1String("custom")) {
    const QString id = item.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || text.isEmpty()) return QStringLiteral("a custom item needs an id and a text");
    QString accelerator;
    // An accelerator given as an empty string fails here, while a missing one leaves the item
    // without any.
    if (item.contains(QStringLiteral("accelerator"))) {
      const auto sequence = keySequenceText(item.value(QStringLiteral("accelerator")).toString());
      if (!sequence) return QStringLiteral("invalid accelerator for %1").arg(id);
      accelerator = *sequence;
    }
    return MenuItem{MenuCustom{id, text, accelerator}};
  }
  // A missing or non-string type reads as empty and ends up here.
  return QStringLiteral("unknown item type %1").arg(type);
}

} // namespace

std::optional<QString> keySequenceText(const QString &accelerator) {
  QStringList parts = accelerator.split(QLatin1Char('+'));
  // A trailing "+" key ("CmdOrCtrl++") splits into two empty parts.
  if (accelerator.endsWith(QLatin1String("++"))) {
    parts.removeLast();
    parts.last() = QStringLiteral("+");
  }
  if (parts.isEmpty() || parts.last().isEmpty()) return std::nullopt;
  QStringList sequence;
  // Every part but the last must be a known modifier, and their order is kept, so "Option+Shift+k"
  // becomes "Alt+Shift+K".
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const QString modifier = parts.at(i);
    if (modifier == QLatin1String("CmdOrCtrl") || modifier == QLatin1String("CommandOrControl") ||
        modifier == QLatin1String("Ctrl") || modifier == QLatin1String("Control")) {
      sequence << QStringLiteral("Ctrl");
    } else if (modifier == QLatin1String("Alt") || modifier == QLatin1String("Option")) {
      sequence << QStringLiteral("Alt");
    } else if (modifier == QLatin1String("Shift")) {
      sequence << QStringLiteral("Shift");
    } else {
      return std::nullopt;
    }
  }
  const QString key = parts.last();
  // Single characters are upper-cased, while longer key names such as "F5" are kept as written.
  sequence << (key.size() == 1 ? key.toUpper() : key);
  return sequence.join(QLatin1Char('+'));
}

MenuParse parseMenuModel(const QJsonValue &menu) {
  // A menu that is not an object, or that has no "submenus" array, is refused.
  const QJsonValue submenus = menu.toObject().value(QStringLiteral("submenus"));
  if (!submenus.isArray()) return invalid(QStringLiteral("the menu needs a list of submenus"));
  MenuModel model;
  for (const QJsonValue &entry : submenus.toArray()) {
    const QJsonObject submenu = entry.toObject();
    // The submenu id may be empty, and a submenu without "items" gets no items.
    Submenu parsed{submenu.value(QStringLiteral("id")).toString(), submenu.value(QStringLiteral("text")).toString(), {}};
    if (parsed.text.isEmpty()) return invalid(QStringLiteral("every submenu needs a text"));
    for (const QJsonValue &item : submenu.value(QStringLiteral("items")).toArray()) {
      auto result = parseItem(item.toObject());
      if (auto *why = std::get_if<QString>(&result)) return invalid(*why);
      parsed.items.append(std::get<MenuItem>(std::move(result)));
    }
    model.submenus.append(std::move(parsed));
  }
  return MenuParse{std::move(model), {}};
}

} // namespace coffermaster::shell
