#include "shell_page.h"

#include "app_identity.h"
#include "navigation_guard.h"

namespace coffermaster::shell {

bool ShellPage::showsOwnPage() const {
  const QUrl shown = url();
  return shown.scheme() == QLatin1String(kAssetScheme) && shown.host() == QLatin1String(kAssetHost);
}

bool ShellPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool) {
  // Refused navigations end silently; the page opens external addresses in the system browser.
  return isAllowedNavigation(url);
}

QWebEnginePage *ShellPage::createWindow(WebWindowType) {
  // The shell has exactly one window.
  return nullptr;
}

} // namespace coffermaster::shell
