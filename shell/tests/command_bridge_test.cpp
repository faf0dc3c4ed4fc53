/*
 * Tests CommandBridge, which runs a named command from a table with JSON-text arguments and
 * reports the outcome through its settled signal. The fixture builds a table of two commands:
 * "arm" takes text and seconds and echoes the seconds back, and "fails" always rejects. A caller
 * check reads m_callerAllowed each time a command is invoked. Each call invokes with id 7, then
 * reads the single settled emission: the id, an ok flag, and the value as JSON text. The tests
 * cover argument validation, exact name matching, the caller check, and events sent through the
 * emitted signal.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "command_bridge.h"

namespace coffermaster::shell {
namespace {

class CommandBridgeTest : public ::testing::Test {
protected:
  // m_bridge is declared after m_callerAllowed and m_received, which its table and predicate use,
  // and m_settled is declared after m_bridge, so the spy attaches to a bridge that is already
  // built.
  CommandBridgeTest()
      : m_bridge(table(), [this] { return m_callerAllowed; }), m_settled(&m_bridge, &CommandBridge::settled) {}

  CommandTable table() {
    CommandTable commands;
    commands.add({QStringLiteral("arm"),
                  {{QStringLiteral("text"), ArgumentType::Text}, {QStringLiteral("seconds"), ArgumentType::UnsignedInteger}},
                  [this](const QJsonObject &args, const Respond &respond) {
                    // Recording the arguments lets a test prove the handler never ran: m_received
                    // stays empty.
                    m_received = args;
                    respond(CommandResult::success(args.value(QStringLiteral("seconds"))));
                  }});
    commands.add({QStringLiteral("fails"), {}, [](const QJsonObject &, const Respond &respond) {
                    respond(CommandResult::failure(QStringLiteral("check_failed")));
                  }});
    return commands;
  }

  /// Invokes and returns what the bridge settled with.
  std::pair<bool, QJsonValue> call(const QString &command, const QJsonValue &args) {
    // A non-object value is sent as a quoted JSON string. The text is valid JSON but not an
    // object, so only the bridge's object check can reject it.
    return callWithText(command, args.isObject() ? QString::fromUtf8(QJsonDocument(args.toObject()).toJson())
                                                 : QStringLiteral("\"%1\"").arg(args.toString()));
  }

  std::pair<bool, QJsonValue> callWithText(const QString &command, const QString &argsJson) {
    m_settled.clear();
    m_bridge.invoke(7, command, argsJson);
    // Invoke settles synchronously here, so exactly one emission is expected right after the call
    // returns.
    EXPECT_EQ(m_settled.size(), 1) << "every call settles exactly once";
    if (m_settled.isEmpty()) return {false, {}};
    const auto arguments = m_settled.takeFirst();
    EXPECT_EQ(arguments.at(0).toInt(), 7);
    // QJsonDocument parses only an object or an array at the top level. Wrapping the text in
    // brackets lets a bare string, number or null be read back as the array's first element.
    const auto value = QJsonDocument::fromJson("[" + arguments.at(2).toString().toUtf8() + "]");
    EXPECT_TRUE(value.isArray()) << "the bridge answers JSON text";
    return {arguments.at(1).toBool(), value.array().first()};
  }

  bool m_callerAllowed = true;
  QJsonObject m_received;
  CommandBridge m_bridge;
  QSignalSpy m_settled;
};

TEST_F(CommandBridgeTest, RunsAKnownCommandWithWellFormedArguments) {
  const auto [ok, value] = call(QStringLiteral("arm"), QJsonObject{{"text", "pw"}, {"seconds", 30}});
  EXPECT_TRUE(ok);
  EXPECT_EQ(value.toInt(), 30);
  EXPECT_EQ(m_received.value(QStringLiteral("text")).toString(), QStringLiteral("pw"));
}

TEST_F(CommandBridgeTest, HandsOnTheCommandsOwnRejection) {
  const auto [ok, value] = call(QStringLiteral("fails"), QJsonObject{});
  EXPECT_FALSE(ok);
  EXPECT_EQ(value.toString(), QStringLiteral("check_failed"));
}

TEST_F(CommandBridgeTest, RefusesIllFormedArgumentsBeforeTheCommandRuns) {
  // Each case names the argument the error message must mention. Rejected values include a missing
  // key, a wrong type, -1, 2.5, the string "5", and 1.9e19, which exceeds the unsigned 64-bit
  // range. For the non-object case the name is empty, and any message contains the empty string.
  const std::vector<std::pair<QJsonValue, QString>> cases{
      {QJsonObject{{"seconds", 5}}, QStringLiteral("text")},
      {QJsonObject{{"text", "pw"}}, QStringLiteral("seconds")},
      {QJsonObject{{"text", 5}, {"seconds", 5}}, QStringLiteral("text")},
      {QJsonObject{{"text", "pw"}, {"seconds", -1}}, QStringLiteral("seconds")},
      {QJsonObject{{"text", "pw"}, {"seconds", 2.5}}, QStringLiteral("seconds")},
      {QJsonObject{{"text", "pw"}, {"seconds", "5"}}, QStringLiteral("seconds")},
      {QJsonObject{{"text", "pw"}, {"seconds", 1.9e19}}, QStringLiteral("seconds")},
      {QJsonValue(QStringLiteral("not an object")), QString()},
  };
  for (const auto &[args, argument] : cases) {
    const auto [ok, value] = call(QStringLiteral("arm"), args);
    EXPECT_FALSE(ok) << qPrintable(argument);
    EXPECT_TRUE(value.toString().contains(QStringLiteral("arm"))) << qPrintable(value.toString());
    EXPECT_TRUE(value.toString().contains(argument)) << qPrintable(value.toString());
  }
  EXPECT_TRUE(m_received.isEmpty()) << "the handler never ran";
}

TEST_F(CommandBridgeTest, RefusesArgumentsThatAreNotJson) {
  const auto [ok, value] = callWithText(QStringLiteral("arm"), QStringLiteral("{text:"));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(value.toString().contains(QStringLiteral("arm")));
  EXPECT_TRUE(m_received.isEmpty());
}

TEST_F(CommandBridgeTest, AnswersNullAsJsonAndCarriesEvents) {
  QSignalSpy events(&m_bridge, &CommandBridge::emitted);
  // A null payload is sent as the JSON text "null" rather than as an empty string.
  m_bridge.emitEvent(QStringLiteral("einladung-link"), QJsonValue::Null);
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events.first().at(0).toString(), QStringLiteral("einladung-link"));
  EXPECT_EQ(events.first().at(1).toString(), QStringLiteral("null"));
}

TEST_F(CommandBridgeTest, AcceptsTheWholeUnsigned64BitRange) {
  // 9007199254740992 is 2^53, and 18446744073709549568 is the largest double below 2^64. Both must
  // count as valid unsigned integers.
  for (const double seconds : {0.0, 1.0, 9007199254740992.0, 18446744073709549568.0}) {
    EXPECT_TRUE(call(QStringLiteral("arm"), QJsonObject{{"text", "pw"}, {"seconds", seconds}}).first) << seconds;
  }
}

TEST_F(CommandBridgeTest, RejectsUnknownNamesMatchingExactly) {
  // Lookup is exact: a change of case, a trailing space, a prefix or an empty name each miss the
  // command "arm".
  for (const char *name : {"Arm", "arm ", "plugin:arm", ""}) {
    const auto [ok, value] = call(QString::fromLatin1(name), QJsonObject{{"text", "pw"}, {"seconds", 1}});
    EXPECT_FALSE(ok) << name;
    EXPECT_TRUE(value.toString().contains(QStringLiteral("not found"))) << qPrintable(value.toString());
  }
}

TEST_F(CommandBridgeTest, RefusesEveryCommandWhileAForeignPageIsShown) {
  // The predicate is read at invoke time, so changing the flag after construction takes effect on
  // the next call.
  m_callerAllowed = false;
  const auto [ok, value] = call(QStringLiteral("arm"), QJsonObject{{"text", "pw"}, {"seconds", 1}});
  EXPECT_FALSE(ok);
  EXPECT_TRUE(m_received.isEmpty());
}

} // namespace
} // namespace coffermaster::shell
