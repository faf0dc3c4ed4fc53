#pragma once
// The local socket the first instance listens on. It is private to the user: it lives in
// $XDG_RUNTIME_DIR (a folder only the user may enter) or, without one, in the configuration
// folder, never in a shared temporary folder where another user could put a socket of their own
// and collect the links meant for us. The name is made of the application identifier, the user
// and a digest of the configuration folder: instances with different configuration folders keep
// different web profiles and may run side by side (the end-to-end suites rely on that).

#include <QProcessEnvironment>
#include <QString>

namespace coffermaster::shell {

QString instanceSocketPath(const QProcessEnvironment &environment, const QString &configFolder);

} // namespace coffermaster::shell
