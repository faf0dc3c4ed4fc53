// The updater's downloads against a local HTTP server: an answer over the cap is no answer,
// whether its length is announced or it simply keeps coming.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

#include "updater/updater_transport.h"

namespace coffermaster::shell {
namespace {

constexpr qint64 kCap = 1024 * 1024;

/// Answers every request with `body`, announcing its length or not (then the end of the
/// connection ends the body).
class OneAnswerServer {
public:
  OneAnswerServer(QByteArray body, bool announceLength) {
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this, body, announceLength] {
      QTcpSocket *client = m_server.nextPendingConnection();
      QObject::connect(client, &QTcpSocket::readyRead, client, [client, body, announceLength] {
        if (!client->readAll().contains("\r\n\r\n")) return;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        if (announceLength) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        client->write(head + "\r\n" + body);
        client->disconnectFromHost();
      });
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/package").arg(m_server.serverPort())); }

private:
  QTcpServer m_server;
};

class UpdaterTransportTest : public ::testing::Test {
protected:
  HttpOutcome download(const OneAnswerServer &server) {
    std::optional<HttpOutcome> outcome;
    QEventLoop loop;
    m_transport.get(server.url(), "application/octet-stream", kCap, [&](HttpOutcome arrived) {
      outcome = std::move(arrived);
      loop.quit();
    });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(outcome) << "no outcome within a minute";
    return outcome.value_or(HttpOutcome{});
  }

  int m_argc = 1;
  char m_program[16] = "shell_tests";
  char *m_argv[2] = {m_program, nullptr};
  QCoreApplication m_application{m_argc, m_argv};
  UpdaterTransport m_transport{QByteArray()};
};

TEST_F(UpdaterTransportTest, DeliversAnAnswerWithinTheCap) {
  const OneAnswerServer server(QByteArray(kCap, 'p'), true);
  const HttpOutcome outcome = download(server);
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_EQ(outcome.body.size(), kCap);
}

TEST_F(UpdaterTransportTest, EndsAnAnswerOverTheCap) {
  for (const bool announced : {true, false}) {
    const OneAnswerServer server(QByteArray(3 * kCap, 'p'), announced);
    const HttpOutcome outcome = download(server);
    EXPECT_FALSE(outcome.answered) << (announced ? "announced" : "unannounced");
    EXPECT_TRUE(outcome.body.isEmpty());
  }
}

} // namespace
} // namespace coffermaster::shell
