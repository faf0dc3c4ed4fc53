#pragma once
// The opener facility opens addresses in the system browser, never inside the shell: only
// http and https addresses with a host and without credentials.

#include <QUrl>
#include <optional>

namespace coffermaster::shell {

/// The address to hand to the system browser, or nullopt when it may not be opened.
std::optional<QUrl> externalUrl(const QString &text);

} // namespace coffermaster::shell
