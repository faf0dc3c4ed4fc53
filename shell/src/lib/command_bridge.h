#pragma once
// The one object the page reaches over the web channel. It runs only commands of its table,
// only for the shell's own page, and answers every call exactly once through `settled`.
//
// Arguments, results and event payloads cross the channel as JSON text, so that what the page
// sent is exactly what the type checks see (see resources/ipc_bridge.js):
//   bridge.invoke(id, "log_frontend", '{"message":"start"}');   ->   settled(id, true, "null")

#include <QJsonValue>
#include <QObject>
#include <functional>

#include "command_table.h"

namespace coffermaster::shell {

class CommandBridge final : public QObject {
  Q_OBJECT

public:
  /// `callerAllowed` tells whether the page currently shown is the shell's own.
  CommandBridge(CommandTable table, std::function<bool()> callerAllowed, QObject *parent = nullptr);

  Q_INVOKABLE void invoke(int requestId, const QString &command, const QString &argsJson);

  /// Sends an event to every listener of the page.
  void emitEvent(const QString &event, const QJsonValue &payload);

Q_SIGNALS:
  void settled(int requestId, bool ok, const QString &valueJson);
  void emitted(const QString &event, const QString &payloadJson);

private:
  void settle(int requestId, const CommandResult &result);

  CommandTable m_table;
  std::function<bool()> m_callerAllowed;
};

} // namespace coffermaster::shell
