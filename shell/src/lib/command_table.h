#pragma once
// The commands the page may call, each with the arguments it takes. The bridge checks every
// argument against this table before a command runs, so handlers receive only well-formed input.
//
//   table.add({"log_frontend", {{"message", ArgumentType::Text}},
//              [](const QJsonObject &args, const Respond &respond) { ...; respond(CommandResult::success()); }});

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace coffermaster::shell {

enum class ArgumentType {
  Text,
  UnsignedInteger, ///< a JSON number that is a whole number from 0 to 2^64 - 1
  Object,
};

struct ArgumentRule {
  QString name;
  ArgumentType type;
};

struct CommandResult {
  bool ok = true;
  QJsonValue value; ///< the result, or the rejection text when !ok

  static CommandResult success(QJsonValue value = QJsonValue::Null) { return {true, std::move(value)}; }
  static CommandResult failure(const QString &text) { return {false, text}; }
};

/// Completes a command; may be called later and from another thread (asynchronous commands).
using Respond = std::function<void(const CommandResult &)>;
using CommandHandler = std::function<void(const QJsonObject &args, const Respond &respond)>;

struct Command {
  QString name;
  QList<ArgumentRule> arguments;
  CommandHandler handler;
};

class CommandTable {
public:
  void add(Command command);
  /// Exact, case-sensitive match.
  const Command *find(const QString &name) const;

private:
  std::map<QString, Command> m_commands;
};

/// nullopt when every argument is present with its type, else the rejection text.
std::optional<QString> checkArguments(const Command &command, const QJsonValue &args);

} // namespace coffermaster::shell
