/*
 * Registers the three server-address commands. The two that take a url share withNormalisedUrl,
 * which normalises the argument and fails with the error code when the address is refused;
 * otherwise it answers with whatever its callback returns. get_server_url reads the stored file on
 * every call.
 */
#include "server_address_commands.h"

#include <variant>

#include "server_address.h"
#include "server_file.h"

namespace coffermaster::shell {

namespace {

const ArgumentRule kUrlArgument{QStringLiteral("url"), ArgumentType::Text};

/// Rejects with the code unless the address is acceptable; then hands the normalised form on.
template <typename Accept> CommandHandler withNormalisedUrl(Accept accept) {
  return [accept](const QJsonObject &args, const Respond &respond) {
    // A missing url argument reads as empty text and is answered with "empty".
    const auto normalised = normaliseServerAddress(args.value(kUrlArgument.name).toString());
    if (const auto *error = std::get_if<ServerAddressError>(&normalised)) {
      respond(CommandResult::failure(errorCode(*error)));
      return;
    }
    respond(accept(std::get<QString>(normalised)));
  };
}

} // namespace

void addServerAddressCommands(CommandTable &table, const QString &configFolder) {
  table.add({QStringLiteral("validate_server_url"), {kUrlArgument},
             withNormalisedUrl([](const QString &address) { return CommandResult::success(address); })});

  table.add({QStringLiteral("set_server_url"), {kUrlArgument},
             withNormalisedUrl([configFolder](const QString &address) {
               // A failed write is answered with the "io: " text as the failure code. Nothing is
               // written when normalisation has already failed.
               if (const auto failure = writeServerAddress(configFolder, address)) return CommandResult::failure(*failure);
               return CommandResult::success(address);
             })});

  table.add({QStringLiteral("get_server_url"), {},
             [configFolder](const QJsonObject &, const Respond &respond) {
               const auto address = readServerAddress(configFolder);
               // When there is no usable file, the answer is JSON null.
               respond(CommandResult::success(address ? QJsonValue(*address) : QJsonValue(QJsonValue::Null)));
             }});
}

} // namespace coffermaster::shell
