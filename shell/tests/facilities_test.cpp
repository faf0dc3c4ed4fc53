/*
 * Tests three helpers used by the shell. externalUrl decides whether an address may be opened
 * outside the program. keySequenceText and parseMenuModel turn a menu described in JSON, with its
 * accelerators, into menu items, and refuse a bad menu with a reason. EventSubscriptions tracks
 * listeners per event name by id.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "events/event_subscriptions.h"
#include "menu/menu_model.h"
#include "opener/external_url.h"

namespace coffermaster::shell {
namespace {

TEST(ExternalUrl, OpensOnlyHttpAddressesWithHostAndWithoutCredentials) {
  // Only http and https with a host and no user name or password are allowed. The scheme may be in
  // any case. file, mailto, script, relative and the program's own schemes are refused.
  const std::vector<std::pair<const char *, bool>> cases{
      {"https://example.com/path?q=1", true}, {"http://example.com", true},
      {"HTTPS://Example.com/", true},         {"mailto:a@example.com", false},
      {"file:///etc/passwd", false},          {"javascript:alert(1)", false},
      {"https://user:pw@example.com/", false}, {"https://user@example.com/", false},
      {"/relative", false},                   {"https://", false},
      {"coffermaster://einladung/x", false},  {"cmapp://localhost/index.html", false},
  };
  for (const auto &[text, allowed] : cases) EXPECT_EQ(externalUrl(QString::fromLatin1(text)).has_value(), allowed) << text;
}

TEST(MenuModel, TranslatesAccelerators) {
  // CmdOrCtrl becomes Ctrl and a final letter is upper-cased. "+", "," and "/" are accepted as
  // keys after the separator.
  const std::vector<std::pair<const char *, const char *>> cases{
      {"CmdOrCtrl+L", "Ctrl+L"},       {"CmdOrCtrl+Shift+c", "Ctrl+Shift+C"},
      {"Alt+Shift+T", "Alt+Shift+T"},  {"CmdOrCtrl+,", "Ctrl+,"},
      {"CmdOrCtrl+/", "Ctrl+/"},       {"CmdOrCtrl++", "Ctrl++"},
      {"Escape", "Escape"},            {"CmdOrCtrl+1", "Ctrl+1"},
  };
  for (const auto &[accelerator, expected] : cases) {
    EXPECT_EQ(keySequenceText(QString::fromLatin1(accelerator)), QString::fromLatin1(expected)) << accelerator;
  }
  // An empty text, an unknown modifier, and a modifier with no key after it all yield nothing.
  for (const char *bad : {"", "Hyper+K", "CmdOrCtrl+"}) EXPECT_FALSE(keySequenceText(QString::fromLatin1(bad))) << bad;
}

TEST(MenuModel, ReadsSubmenusWithEveryKindOfItem) {
  const auto json = QJsonDocument::fromJson(R"({"submenus": [{"id": "edit", "text": "Bearbeiten", "items": [
      {"type": "predefined", "item": "Copy", "text": "Kopieren"},
      {"type": "separator"},
      {"type": "custom", "id": "edit.favorite", "text": "Favorit", "accelerator": "CmdOrCtrl+D"},
      {"type": "custom", "id": "app.about", "text": "Über"}]}]})");
  // On failure the result carries an error text instead of a model, so the message is printed when
  // the check fails.
  const auto parsed = parseMenuModel(json.object());
  ASSERT_TRUE(parsed.model) << qPrintable(parsed.error);
  ASSERT_EQ(parsed.model->submenus.size(), 1);
  const auto &items = parsed.model->submenus.first().items;
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(std::get<MenuPredefined>(items[0]).item, PredefinedItem::Copy);
  EXPECT_TRUE(std::holds_alternative<MenuSeparator>(items[1]));
  // The accelerator is stored already translated, as "Ctrl+D". A custom item without one keeps an
  // empty string.
  EXPECT_EQ(std::get<MenuCustom>(items[2]).accelerator, QStringLiteral("Ctrl+D"));
  EXPECT_TRUE(std::get<MenuCustom>(items[3]).accelerator.isEmpty());
}

TEST(MenuModel, RefusesMalformedMenusWithAReason) {
  // The refused menus lack submenus, lack a submenu text, name an unknown predefined item, have a
  // custom item without an id, use a bad accelerator, or use an unknown item type.
  for (const char *text : {R"({})", R"({"submenus": [{"id": "x", "items": []}]})",
                           R"({"submenus": [{"id": "x", "text": "X", "items": [{"type": "predefined", "item": "Explode"}]}]})",
                           R"({"submenus": [{"id": "x", "text": "X", "items": [{"type": "custom", "text": "no id"}]}]})",
                           R"({"submenus": [{"id": "x", "text": "X", "items": [{"type": "custom", "id": "a", "text": "A", "accelerator": "Super+A"}]}]})",
                           R"({"submenus": [{"id": "x", "text": "X", "items": [{"type": "route"}]}]})"}) {
    const auto parsed = parseMenuModel(QJsonDocument::fromJson(text).object());
    EXPECT_FALSE(parsed.model) << text;
    EXPECT_FALSE(parsed.error.isEmpty()) << text;
  }
}

TEST(EventSubscriptions, SendsAnEventOnlyWhileSomeoneListens) {
  EventSubscriptions subscriptions;
  EXPECT_FALSE(subscriptions.hasListener(QStringLiteral("einladung-link")));
  const auto first = subscriptions.listen(QStringLiteral("einladung-link"));
  // Two listens on the same event get distinct ids, so either can be removed on its own.
  const auto second = subscriptions.listen(QStringLiteral("einladung-link"));
  EXPECT_NE(first, second);
  EXPECT_TRUE(subscriptions.unlisten(QStringLiteral("einladung-link"), first));
  // Removing an id a second time, or under another event name, returns false and leaves the
  // listeners as they were.
  EXPECT_FALSE(subscriptions.unlisten(QStringLiteral("einladung-link"), first));
  EXPECT_FALSE(subscriptions.unlisten(QStringLiteral("system-lock"), second));
  EXPECT_TRUE(subscriptions.hasListener(QStringLiteral("einladung-link")));
  EXPECT_TRUE(subscriptions.unlisten(QStringLiteral("einladung-link"), second));
  // The event counts as listened to until its last id is removed.
  EXPECT_FALSE(subscriptions.hasListener(QStringLiteral("einladung-link")));
}

} // namespace
} // namespace coffermaster::shell
