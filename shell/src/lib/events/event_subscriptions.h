#pragma once
// Which shell events the page listens to. The page subscribes through the events facility
// (`plugin:event|listen`, `plugin:event|unlisten`); the shell sends an event only while at least
// one listener for it exists, as a platform event system would.

#include <QString>
#include <cstdint>
#include <map>
#include <mutex>

#include "command_table.h"

namespace coffermaster::shell {

class EventSubscriptions {
public:
  /// A new listener id for the event.
  std::int64_t listen(const QString &event);
  /// False when no such listener exists.
  bool unlisten(const QString &event, std::int64_t id);
  bool hasListener(const QString &event) const;

private:
  mutable std::mutex m_mutex;
  std::int64_t m_nextId = 1;
  std::multimap<QString, std::int64_t> m_listeners;
};

/// `plugin:event|listen` (`event`) answering the listener id and `plugin:event|unlisten`
/// (`event`, `id`).
void addEventCommands(CommandTable &table, EventSubscriptions &subscriptions);

} // namespace coffermaster::shell
