#pragma once
// The shell's configuration folder: the place of server.json, the window state and the page's
// persistent web storage. On Linux `$XDG_CONFIG_HOME` (or `~/.config`) joined with the
// application identifier; the environment is passed in so tests need not change the process's.

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace coffermaster::shell {

/// nullopt when neither XDG_CONFIG_HOME nor HOME leads anywhere.
std::optional<QString> configFolder(const QProcessEnvironment &environment);

} // namespace coffermaster::shell
