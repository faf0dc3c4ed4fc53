#pragma once
// Ends the shell after an update. The fresh instance is started only once this process has
// shut down completely (window, web profile and single-instance claim released), so it can
// never meet its predecessor.

#include <QString>
#include <QStringList>

namespace coffermaster::shell {

/// Closes the window and leaves the event loop; `program` starts when the process exits.
void exitAndStart(const QString &program, const QStringList &arguments);

/// Closes the window and leaves the event loop; an installer takes over from here.
void exitForInstaller();

} // namespace coffermaster::shell
