/*
 * Keeps a mutex-guarded multimap from event names to listener ids and serves the page's listen and
 * unlisten commands from it. Ids come from one counter that starts at 1, so they are unique across
 * all events and are never handed out twice.
 */
#include "event_subscriptions.h"

namespace coffermaster::shell {

std::int64_t EventSubscriptions::listen(const QString &event) {
  std::lock_guard lock(m_mutex);
  const std::int64_t id = m_nextId++;
  m_listeners.emplace(event, id);
  return id;
}

bool EventSubscriptions::unlisten(const QString &event, std::int64_t id) {
  std::lock_guard lock(m_mutex);
  const auto [first, last] = m_listeners.equal_range(event);
  for (auto it = first; it != last; ++it) {
    // Only the first entry with this id under the event is removed, and an id paired with another
    // event name is not found.
    if (it->second == id) {
      m_listeners.erase(it);
      return true;
    }
  }
  return false;
}

bool EventSubscriptions::hasListener(const QString &event) const {
  std::lock_guard lock(m_mutex);
  return m_listeners.count(event) > 0;
}

void addEventCommands(CommandTable &table, EventSubscriptions &subscriptions) {
  table.add({QStringLiteral("plugin:event|listen"),
             {{QStringLiteral("event"), ArgumentType::Text}},
             [&subscriptions](const QJsonObject &args, const Respond &respond) {
               const auto id = subscriptions.listen(args.value(QStringLiteral("event")).toString());
               // The id is sent as a JSON number, hence the conversion to double.
               respond(CommandResult::success(static_cast<double>(id)));
             }});
  table.add({QStringLiteral("plugin:event|unlisten"),
             {{QStringLiteral("event"), ArgumentType::Text}, {QStringLiteral("id"), ArgumentType::UnsignedInteger}},
             [&subscriptions](const QJsonObject &args, const Respond &respond) {
               subscriptions.unlisten(args.value(QStringLiteral("event")).toString(),
                                      static_cast<std::int64_t>(args.value(QStringLiteral("id")).toDouble()));
               // The result of unlisten is ignored, so an unknown id is still answered with
               // success.
               respond(CommandResult::success());
             }});
}

} // namespace coffermaster::shell
