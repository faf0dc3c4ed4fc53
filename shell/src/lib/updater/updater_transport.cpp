#include "updater_transport.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <memory>

#include "app_identity.h"

namespace coffermaster::shell {

namespace {

// Without progress for this long a transfer is given up; a slow but moving download goes on.
constexpr int kStallTimeoutMs = 30'000;

} // namespace

UpdaterTransport::UpdaterTransport(const QByteArray &extraCertificates)
    : m_tls(QSslConfiguration::defaultConfiguration()) {
  if (!extraCertificates.isEmpty()) m_tls.addCaCertificates(QSslCertificate::fromData(extraCertificates, QSsl::Pem));
}

void UpdaterTransport::get(const QUrl &url, const QByteArray &accept, qint64 maxBytes,
                           std::function<void(HttpOutcome)> done) {
  QNetworkRequest request(url);
  request.setSslConfiguration(m_tls);
  request.setRawHeader("Accept", accept);
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    QStringLiteral("%1/%2").arg(QString::fromLatin1(kProductName), QString::fromLatin1(kVersion)));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setTransferTimeout(kStallTimeoutMs);

  QNetworkReply *reply = m_network.get(request);
  // Checked as the body arrives (the announced total included), before it is all in memory.
  auto oversized = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes, oversized](qint64 received, qint64 total) {
    if (*oversized || (received <= maxBytes && total <= maxBytes)) return;
    *oversized = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, oversized, done = std::move(done)] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error status is an answer; any other error (refused, TLS, a stall, a connection lost
    // in the middle of the body, a body over the cap) means nothing usable arrived, whatever
    // status came first.
    const bool answered = !*oversized && (reply->error() == QNetworkReply::NoError ? status > 0 : status >= 400);
    HttpOutcome outcome{answered, status, answered ? reply->readAll() : QByteArray()};
    reply->deleteLater();
    done(std::move(outcome));
  });
}

} // namespace coffermaster::shell
