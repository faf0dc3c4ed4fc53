#pragma once
// Serves the page compiled into the executable under cmapp://localhost/. A path that is not a
// file of the page answers index.html, so the page's router survives a reload on any address.

#include <QWebEngineUrlSchemeHandler>

namespace coffermaster::shell {

/// Declares the scheme to the web engine; must run before the application object exists.
void registerAssetScheme();

class AssetSchemeHandler final : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob *job) override;
};

/// index.html with the page's content security policy as the first element of its head. The web
/// engine's scheme handler cannot set response headers, so the policy travels in the document.
QByteArray withContentSecurityPolicy(const QByteArray &indexHtml);

} // namespace coffermaster::shell
