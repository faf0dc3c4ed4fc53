/*
 * Stores commands by exact name and checks a page's JSON arguments against a command's rules: the
 * arguments must be an object, null or absent, and each rule in order must find a present,
 * non-null value of its type.
 */
#include "command_table.h"

#include <cmath>

namespace coffermaster::shell {

namespace {

// 2^64 as a double; every double below it is a whole number that fits an unsigned 64-bit value
// once it has no fraction.
constexpr double kTwoToThe64 = 18446744073709551616.0;

bool hasType(const QJsonValue &value, ArgumentType type) {
  switch (type) {
  case ArgumentType::Text:
    return value.isString();
  case ArgumentType::Object:
    return value.isObject();
  case ArgumentType::UnsignedInteger: {
    // JSON numbers arrive as doubles: 3 passes, while 3.5, -1, NaN, infinity and 2^64 itself fail.
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    return std::isfinite(number) && number >= 0 && number < kTwoToThe64 && std::trunc(number) == number;
  }
  }
  return false;
}

QString typeName(ArgumentType type) {
  switch (type) {
  case ArgumentType::Text: return QStringLiteral("a string");
  case ArgumentType::UnsignedInteger: return QStringLiteral("a non-negative integer");
  case ArgumentType::Object: return QStringLiteral("an object");
  }
  return {};
}

} // namespace

void CommandTable::add(Command command) {
  // The name is copied first because the command is then moved into the map; a second add with the
  // same name replaces the first.
  const QString name = command.name;
  m_commands.insert_or_assign(name, std::move(command));
}

const Command *CommandTable::find(const QString &name) const {
  const auto found = m_commands.find(name);
  return found == m_commands.end() ? nullptr : &found->second;
}

std::optional<QString> checkArguments(const Command &command, const QJsonValue &args) {
  // Null or absent arguments count as an empty object: a command without rules accepts them, and
  // one with rules reports its first missing key.
  if (!args.isObject() && !(args.isNull() || args.isUndefined())) {
    return QStringLiteral("invalid args for command %1: expected an object").arg(command.name);
  }
  const QJsonObject object = args.toObject();
  for (const auto &argument : command.arguments) {
    const QJsonValue value = object.value(argument.name);
    // A null value counts as missing, so {"text":null} gets the missing-key text, not the type
    // text.
    if (value.isUndefined() || value.isNull()) {
      return QStringLiteral("invalid args `%1` for command `%2`: command %2 missing required key %1")
          .arg(argument.name, command.name);
    }
    if (!hasType(value, argument.type)) {
      return QStringLiteral("invalid args `%1` for command `%2`: expected %3")
          .arg(argument.name, command.name, typeName(argument.type));
    }
  }
  return std::nullopt;
}

} // namespace coffermaster::shell
