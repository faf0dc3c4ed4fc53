/*
 * Registers the argument-free command whose handler holds the invitation slot by reference; taking
 * empties it, so a repeated call answers null.
 */
#include "deep_link_commands.h"

namespace coffermaster::shell {

void addDeepLinkCommands(CommandTable &table, PendingInvitation &pending) {
  table.add({QStringLiteral("deep_link_take_invitation"), {}, [&pending](const QJsonObject &, const Respond &respond) {
               const auto token = pending.take();
               respond(CommandResult::success(token ? QJsonValue(*token) : QJsonValue(QJsonValue::Null)));
             }});
}

} // namespace coffermaster::shell
