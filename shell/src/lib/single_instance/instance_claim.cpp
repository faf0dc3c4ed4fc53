/*
 * Keeps one running instance per socket path. claimInstance takes a lock file and tries to pass
 * its launch to an instance already listening; if none answers, it removes the stale socket and
 * starts a LaunchListener. The listener reads one newline-ended message per connection, decodes
 * it, and hands it to the handler, holding messages until a handler is set.
 */
#include "instance_claim.h"

#include <QLocalSocket>
#include <QLockFile>

namespace coffermaster::shell {

namespace {

constexpr int kConnectMs = 1000;
constexpr int kSendMs = 3000;
constexpr int kClaimLockMs = 10000;

// Returns false only when nobody accepts the connection; a write failure still returns true, with
// problem set.
bool forward(const QString &socketPath, const LaunchMessage &launch, QString &problem) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(kConnectMs)) return false;
  socket.write(encodeLaunchMessage(launch));
  // Waits until all bytes are written or one wait times out.
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kSendMs)) {
      problem = socket.errorString();
      break;
    }
  }
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kSendMs);
  return true;
}

} // namespace

LaunchListener::LaunchListener(const QString &socketPath) : m_socketPath(socketPath) {
  // The socket accepts only the user who created it.
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { accept(); });
}

bool LaunchListener::listen(QString &problem) {
  if (m_server.listen(m_socketPath)) return true;
  problem = m_server.errorString();
  return false;
}

void LaunchListener::setHandler(std::function<void(const LaunchMessage &)> handler) {
  m_handler = std::move(handler);
  // Messages that arrived before a handler was set are delivered now, in arrival order.
  const QList<LaunchMessage> waiting = std::exchange(m_waiting, {});
  for (const LaunchMessage &launch : waiting) m_handler(launch);
}

void LaunchListener::accept() {
  while (QLocalSocket *connection = m_server.nextPendingConnection()) {
    // The server owns the connection; it is deleted once the line is read or the peer is gone.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    const auto readLine = [this, connection, buffer] {
      buffer->append(connection->readAll());
      const qsizetype end = buffer->indexOf('\n');
      // Keeps reading until a newline arrives or more than kLaunchMessageMaxBytes are buffered.
      if (end < 0 && buffer->size() <= kLaunchMessageMaxBytes) return;
      // The line keeps its newline; anything sent after it is discarded.
      const QByteArray line = buffer->left(end + 1);
      buffer->clear();
      // Dropping every signal connection first keeps readLine from running again while the socket
      // is aborted.
      connection->disconnect();
      connection->abort();
      connection->deleteLater();
      if (end < 0) return; // too long: not a launch of ours
      if (const auto launch = decodeLaunchMessage(line)) deliver(*launch);
    };
    QObject::connect(connection, &QLocalSocket::readyRead, connection, readLine);
    // Data may already be buffered before the readyRead connection is made.
    if (connection->bytesAvailable() > 0) readLine();
  }
}

void LaunchListener::deliver(const LaunchMessage &launch) {
  if (m_handler) {
    m_handler(launch);
  } else {
    m_waiting.append(launch);
  }
}

InstanceClaim claimInstance(const QString &socketPath, const LaunchMessage &launch) {
  // Two launches at the same moment must not both find no instance and both start listening.
  QLockFile claimLock(socketPath + QStringLiteral(".lock"));
  // If the lock is not taken within ten seconds, the result is Alone with no listener and a
  // problem text.
  if (!claimLock.tryLock(kClaimLockMs)) {
    return {InstanceClaim::Outcome::Alone, nullptr, QStringLiteral("cannot lock %1.lock").arg(socketPath)};
  }
  QString problem;
  // A connected instance means the launch was passed on; a write error makes the claim Failed.
  if (forward(socketPath, launch, problem)) {
    if (problem.isEmpty()) return {InstanceClaim::Outcome::Forwarded, nullptr, {}};
    return {InstanceClaim::Outcome::Failed, nullptr, problem};
  }
  // Nobody answers: a socket file left behind by an instance that did not end cleanly.
  QLocalServer::removeServer(socketPath);
  auto listener = std::make_unique<LaunchListener>(socketPath);
  // If listening fails, the result is Alone with the server's error text.
  if (!listener->listen(problem)) return {InstanceClaim::Outcome::Alone, nullptr, problem};
  return {InstanceClaim::Outcome::First, std::move(listener), {}};
}

} // namespace coffermaster::shell
