#pragma once
// Which server addresses the shell accepts, and the one form it keeps them in: the origin of an
// https URL (or an http URL on a loopback host), without credentials, path, query or fragment.
//
//   normaliseServerAddress(u"  Vault.Example.TEST:8443 ")  -> "https://vault.example.test:8443"
//   normaliseServerAddress(u"http://vault.example.test")   -> ServerAddressError::SchemeNotAllowed

#include <QString>
#include <variant>

namespace coffermaster::shell {

enum class ServerAddressError { Empty, Invalid, SchemeNotAllowed, CredentialsNotAllowed, PathNotAllowed };

/// The code the commands reject with: "empty", "invalid", "scheme_not_allowed", ...
QString errorCode(ServerAddressError error);

/// The normalised address, or why the text is not acceptable.
using NormalisedAddress = std::variant<QString, ServerAddressError>;

NormalisedAddress normaliseServerAddress(const QString &text);

} // namespace coffermaster::shell
