/*
 * Builds the one CommandTable the page's bridge dispatches on. Each feature registers its commands
 * with one call and is handed only the part of ShellContext it needs. log_frontend forwards the
 * page's message to the PageLog and answers success.
 */
#include "commands.h"

#include "biometric/biometric_backend.h"
#include "biometric/biometric_commands.h"
#include "clipboard_clear/clipboard_commands.h"
#include "clipboard_system.h"
#include "deep_link/deep_link_commands.h"
#include "dialog_language/dialog_language.h"
#include "server_address/server_address_commands.h"
#include "updater_commands.h"

namespace coffermaster::shell {

namespace {

// pageLog is captured by value, so the handler keeps its own copy rather than a reference to the
// caller's object.
void addPageLog(CommandTable &table, const PageLog &pageLog) {
  table.add({QStringLiteral("log_frontend"),
             {{QStringLiteral("message"), ArgumentType::Text}},
             [pageLog](const QJsonObject &args, const Respond &respond) {
               pageLog.write(args.value(QStringLiteral("message")).toString());
               respond(CommandResult::success());
             }});
}

} // namespace

// A new system clipboard clearer and a new platform biometric backend are created on every call.
CommandTable buildCommandTable(ShellContext &context, const PageLog &pageLog) {
  CommandTable table;
  addPageLog(table, pageLog);
  // makeSystemClipboardClearer needs the application object, so the table can only be built once
  // it exists.
  addClipboardClearCommands(table, makeSystemClipboardClearer());
  addDeepLinkCommands(table, context.pendingInvitation);
  addDialogLanguageCommand(table, context.dialogLanguage);
  addBiometricCommands(table, makePlatformBiometricBackend());
  addServerAddressCommands(table, context.configFolder);
  addUpdaterCommands(table);
  return table;
}

} // namespace coffermaster::shell
