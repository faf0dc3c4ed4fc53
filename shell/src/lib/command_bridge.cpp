#include "command_bridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QPointer>

namespace coffermaster::shell {

namespace {

/// Any JSON value as text; QJsonDocument only writes arrays and objects, so the value travels
/// as the single element of an array and is cut out again.
QString jsonText(const QJsonValue &value) {
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

std::optional<QJsonValue> parseJson(const QString &text) {
  if (text.trimmed().isEmpty()) return QJsonValue(QJsonValue::Undefined);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArrayLiteral("[") + text.toUtf8() + "]", &error);
  if (error.error != QJsonParseError::NoError || document.array().size() != 1) return std::nullopt;
  return document.array().first();
}

} // namespace

CommandBridge::CommandBridge(CommandTable table, std::function<bool()> callerAllowed, QObject *parent)
    : QObject(parent), m_table(std::move(table)), m_callerAllowed(std::move(callerAllowed)) {}

void CommandBridge::invoke(int requestId, const QString &command, const QString &argsJson) {
  if (!m_callerAllowed()) {
    settle(requestId, CommandResult::failure(QStringLiteral("command %1 not allowed for this page").arg(command)));
    return;
  }
  const Command *found = m_table.find(command);
  if (!found) {
    settle(requestId, CommandResult::failure(QStringLiteral("command %1 not found").arg(command)));
    return;
  }
  const auto args = parseJson(argsJson);
  if (!args) {
    settle(requestId, CommandResult::failure(QStringLiteral("invalid args for command %1: not JSON").arg(command)));
    return;
  }
  if (auto refusal = checkArguments(*found, *args)) {
    settle(requestId, CommandResult::failure(*refusal));
    return;
  }
  // Asynchronous commands answer from their own threads; the answer is carried back to the
  // bridge's thread, and dropped if the bridge is gone by then.
  QPointer<CommandBridge> self(this);
  found->handler(args->toObject(), [self, requestId](const CommandResult &result) {
    if (!self) return;
    QMetaObject::invokeMethod(self.data(), [self, requestId, result] {
      if (self) self->settle(requestId, result);
    });
  });
}

void CommandBridge::emitEvent(const QString &event, const QJsonValue &payload) {
  Q_EMIT emitted(event, jsonText(payload));
}

void CommandBridge::settle(int requestId, const CommandResult &result) {
  Q_EMIT settled(requestId, result.ok, jsonText(result.value));
}

} // namespace coffermaster::shell
