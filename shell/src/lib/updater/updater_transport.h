#pragma once
// HTTPS GETs for the updater on Qt's event loop: the feed and the update package. Answers
// arrive on the GUI thread; redirects never leave HTTPS; a transfer that announces or delivers
// more than its cap is ended, so that a hostile host cannot fill the memory with a download.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QUrl>
#include <functional>

#include "http_outcome.h"

namespace coffermaster::shell {

class UpdaterTransport {
public:
  /// `extraCertificates` (PEM) are trusted besides the system's; empty outside test builds.
  explicit UpdaterTransport(const QByteArray &extraCertificates);

  /// An answer larger than `maxBytes` counts as no answer (a transport failure).
  void get(const QUrl &url, const QByteArray &accept, qint64 maxBytes, std::function<void(HttpOutcome)> done);

private:
  QNetworkAccessManager m_network;
  QSslConfiguration m_tls;
};

} // namespace coffermaster::shell
