#pragma once
// The web view may show only the shell's own page. Everything else (another host, a file, a
// development server) is refused; external pages open in the system browser instead.

#include <QUrl>

namespace coffermaster::shell {

bool isAllowedNavigation(const QUrl &target);

} // namespace coffermaster::shell
