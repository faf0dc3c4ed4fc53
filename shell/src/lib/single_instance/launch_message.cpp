/*
 * Turns a LaunchMessage into one line of compact JSON and back. The decoder accepts only the exact
 * shape the encoder writes, so the running instance can hand each line a later launch sends
 * straight to decodeLaunchMessage and drop whatever yields nullopt.
 */
#include "launch_message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace coffermaster::shell {

namespace {
const QString kArguments = QStringLiteral("arguments");
const QString kWorkingDirectory = QStringLiteral("workingDirectory");
} // namespace

QByteArray encodeLaunchMessage(const LaunchMessage &message) {
  const QJsonObject object{{kArguments, QJsonArray::fromStringList(message.arguments)},
                           {kWorkingDirectory, message.workingDirectory}};
  return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<LaunchMessage> decodeLaunchMessage(const QByteArray &line) {
  // The size is checked before parsing, so an oversized line costs no JSON work; the limit counts
  // the line feed too.
  if (line.size() > kLaunchMessageMaxBytes) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line.endsWith('\n') ? line.chopped(1) : line, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const QJsonValue arguments = object.value(kArguments);
  const QJsonValue workingDirectory = object.value(kWorkingDirectory);
  if (!arguments.isArray() || !workingDirectory.isString()) return std::nullopt;

  LaunchMessage message{{}, workingDirectory.toString()};
  for (const QJsonValue &argument : arguments.toArray()) {
    // A single non-string entry refuses the whole message rather than dropping just that argument.
    if (!argument.isString()) return std::nullopt;
    message.arguments.append(argument.toString());
  }
  return message;
}

} // namespace coffermaster::shell
