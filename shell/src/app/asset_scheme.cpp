#include "asset_scheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <map>

#include <coffermaster/page_policy.h>

#include "app_identity.h"

namespace coffermaster::shell {

namespace {

const QString kPageRoot = QStringLiteral(":/page");

QString resourceFor(const QUrl &url) {
  const QString path = QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8());
  // Resource paths have no "..": a cleaned path that still names a file below the root is one.
  const QString candidate = kPageRoot + QDir::cleanPath(QStringLiteral("/") + path);
  if (candidate.startsWith(kPageRoot + QLatin1Char('/')) && QFileInfo(candidate).isFile()) return candidate;
  return kPageRoot + QStringLiteral("/index.html");
}

// The page's own file types. A fixed table rather than the system's MIME database: the page
// must load the same on every machine, whatever the desktop has installed.
QByteArray contentTypeFor(const QString &resource) {
  static const std::map<QString, QByteArray> types{
      {QStringLiteral("html"), "text/html;charset=utf-8"},
      {QStringLiteral("js"), "text/javascript;charset=utf-8"},
      {QStringLiteral("mjs"), "text/javascript;charset=utf-8"},
      {QStringLiteral("css"), "text/css;charset=utf-8"},
      {QStringLiteral("json"), "application/json"},
      {QStringLiteral("webmanifest"), "application/manifest+json"},
      {QStringLiteral("svg"), "image/svg+xml"},
      {QStringLiteral("png"), "image/png"},
      {QStringLiteral("ico"), "image/x-icon"},
      {QStringLiteral("webp"), "image/webp"},
      {QStringLiteral("woff2"), "font/woff2"},
      {QStringLiteral("woff"), "font/woff"},
      {QStringLiteral("ttf"), "font/ttf"},
      {QStringLiteral("wasm"), "application/wasm"},
      {QStringLiteral("txt"), "text/plain;charset=utf-8"},
  };
  const auto found = types.find(QFileInfo(resource).suffix().toLower());
  return found == types.end() ? QByteArrayLiteral("application/octet-stream") : found->second;
}

} // namespace

void registerAssetScheme() {
  QWebEngineUrlScheme scheme(kAssetScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Secure so the page gets a secure context (crypto, workers); CORS-enabled so module scripts
  // load; not local, so the page cannot read files.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QByteArray withContentSecurityPolicy(const QByteArray &indexHtml) {
  const QByteArray meta = QByteArrayLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
                          QByteArray(kPageContentSecurityPolicy) + QByteArrayLiteral("\">");
  const qsizetype head = indexHtml.indexOf("<head>");
  if (head < 0) return meta + indexHtml;
  QByteArray result = indexHtml;
  result.insert(head + static_cast<qsizetype>(sizeof "<head>" - 1), meta);
  return result;
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  if (job->requestMethod() != "GET" || job->requestUrl().host() != QLatin1String(kAssetHost)) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const QString resource = resourceFor(job->requestUrl());
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QByteArray content = file.readAll();
  if (resource.endsWith(QLatin1String("/index.html"))) content = withContentSecurityPolicy(content);

  // The job owns the buffer (Qt object tree) and deletes it when the reply is done.
  auto *body = new QBuffer(job);
  body->setData(content);
  job->reply(contentTypeFor(resource), body);
}

} // namespace coffermaster::shell
