/*
 * Builds the script that gives the page its bridge. It reads the web channel library and the
 * shell's bridge script from resources compiled into the executable, and wraps both in one
 * strict-mode function. The script runs at document creation in the main world of the top frame
 * only.
 */
#include "ipc_script.h"

#include <QFile>

namespace coffermaster::shell {

namespace {

std::optional<QByteArray> readResource(const QString &path) {
  QFile file(path);
  // A resource path that does not exist fails to open here, which makes ipcBridgeScript return
  // nullopt.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

} // namespace

std::optional<QWebEngineScript> ipcBridgeScript() {
  const auto channel = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  const auto bridge = readResource(QStringLiteral(":/shell/ipc_bridge.js"));
  if (!channel || !bridge) return std::nullopt;

  QWebEngineScript script;
  script.setName(QStringLiteral("coffermaster-ipc"));
  // One function scope around both files keeps the channel library out of the page's globals.
  script.setSourceCode(QString::fromUtf8("(function () {\n'use strict';\n" + *channel + "\n" + *bridge + "\n})();"));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

} // namespace coffermaster::shell
