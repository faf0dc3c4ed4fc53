#pragma once
// HTTPS GETs for the updater on Qt's event loop: the feed and the update package. Answers
// arrive on the GUI thread; redirects never leave HTTPS.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QUrl>
#include <functional>

#include "updater/http_outcome.h"

namespace coffermaster::shell {

class UpdaterTransport {
public:
  /// `extraCertificates` (PEM) are trusted besides the system's; empty outside test builds.
  explicit UpdaterTransport(const QByteArray &extraCertificates);

  void get(const QUrl &url, const QByteArray &accept, std::function<void(HttpOutcome)> done);

private:
  QNetworkAccessManager m_network;
  QSslConfiguration m_tls;
};

} // namespace coffermaster::shell
