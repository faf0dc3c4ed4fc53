#pragma once
// The script that gives the page window.__COFFERMASTER_IPC__ before any of its own scripts run.

#include <QWebEngineScript>

namespace coffermaster::shell {

/// Fails (nullopt) only when the resources compiled into the executable are missing.
std::optional<QWebEngineScript> ipcBridgeScript();

} // namespace coffermaster::shell
