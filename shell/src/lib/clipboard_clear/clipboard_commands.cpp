#include "clipboard_commands.h"

namespace coffermaster::shell {

void addClipboardClearCommands(CommandTable &table, std::shared_ptr<ClipboardClearer> clearer) {
  table.add({QStringLiteral("clipboard_arm_clear"),
             {{QStringLiteral("text"), ArgumentType::Text}, {QStringLiteral("seconds"), ArgumentType::UnsignedInteger}},
             [clearer](const QJsonObject &args, const Respond &respond) {
               // The bridge has checked that `seconds` is a whole number in [0, 2^64); a double
               // at the very top of that range still converts without overflow.
               const double seconds = args.value(QStringLiteral("seconds")).toDouble();
               const auto whole = seconds >= static_cast<double>(kClearDelayMaxSeconds)
                                      ? kClearDelayMaxSeconds
                                      : static_cast<std::uint64_t>(seconds);
               clearer->arm(args.value(QStringLiteral("text")).toString(), whole);
               respond(CommandResult::success());
             }});
  table.add({QStringLiteral("clipboard_disarm_clear"), {}, [clearer](const QJsonObject &, const Respond &respond) {
               clearer->disarm();
               respond(CommandResult::success());
             }});
}

} // namespace coffermaster::shell
