/*
 * Tests ApiClient against local servers: the headers it sends; how an error envelope, a non-JSON
 * answer and an unreachable port become ApiError or NetworkError; that it retries on a fresh
 * connection when a kept-alive one is closed under it; and that HTTPS accepts only certificates
 * the system's trust store holds. Serving runs an httplib server on a free loopback port for the
 * life of one test. ClosingServer does the same over raw sockets so the test controls exactly when
 * a connection closes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "api/api_client.h"
#include "loopback_certificate.h"
#include "support/temp_folder.h"

namespace coffermaster::cli {
namespace {

/// A loopback server on a free port, serving until the test ends.
template <class Server> class Serving {
public:
  // bind_to_any_port picks the port before the thread starts, so port() is valid as soon as the
  // constructor returns.
  explicit Serving(Server &server) : m_server(server) {
    m_port = m_server.bind_to_any_port("127.0.0.1");
    // Bound and listening already: connections wait in the backlog until the loop accepts them.
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
  }
  // stop makes listen_after_bind return so join does not wait forever; the server passed in must
  // outlive this object.
  ~Serving() {
    m_server.stop();
    m_thread.join();
  }
  int port() const { return m_port; }

private:
  Server &m_server;
  int m_port = 0;
  std::thread m_thread;
};

TEST(ApiClient, SendsTheSessionAndClientHeadersAndReadsTheErrorEnvelope) {
  httplib::Server server;
  httplib::Headers seen;
  // Captures the request headers so the test can check what the client sent.
  server.Get("/api/v1/account", [&](const httplib::Request &request, httplib::Response &response) {
    seen = request.headers;
    response.set_content(R"({"id":"u-1"})", "application/json");
  });
  // A 429 with Retry-After and the server's error envelope; the client must expose its code,
  // status, seconds to wait and message.
  server.Get("/api/v1/sync", [](const httplib::Request &, httplib::Response &response) {
    response.status = 429;
    response.set_header("Retry-After", "42");
    response.set_content(R"({"error":{"code":"rate_limited","message":"Slow down","details":{}}})", "application/json");
  });
  server.Post("/api/v1/auth/logout", [](const httplib::Request &, httplib::Response &response) { response.status = 204; });
  // A 200 whose body is HTML, as a proxy page would give, must still fail as invalid_response.
  server.Post("/api/v1/auth/prelogin", [](const httplib::Request &, httplib::Response &response) {
    response.set_content("<html>proxy</html>", "text/html");
  });
  const Serving serving(server);
  ApiClient api("http://127.0.0.1:" + std::to_string(serving.port()), "token-1");

  EXPECT_EQ(api.account()["id"], "u-1");
  EXPECT_EQ(seen.find("Authorization")->second, "Bearer token-1");
  EXPECT_EQ(seen.find("X-Client-Version")->second, COFFERMASTER_VERSION);
  EXPECT_EQ(seen.find("X-Client-Platform")->second, "cli");
  EXPECT_NO_THROW(api.logout());
  try {
    api.sync(0);
    FAIL() << "a 429 is a failure";
  } catch (const ApiError &error) {
    EXPECT_EQ(error.code(), "rate_limited");
    EXPECT_EQ(error.status(), 429);
    EXPECT_EQ(error.retryAfter(), 42);
    EXPECT_STREQ(error.what(), "Slow down");
  }
  try {
    api.prelogin("ada@example.org");
    FAIL() << "an answer that is not JSON is a failure";
  } catch (const ApiError &error) {
    EXPECT_EQ(error.code(), "invalid_response");
  }
}

TEST(ApiClient, ReportsANetworkErrorWhenNothingAnswers) {
  int port = 0;
  {
    // The server is destroyed right after binding, so nothing listens on that port and the request
    // fails as NetworkError.
    httplib::Server closed;
    port = closed.bind_to_any_port("127.0.0.1");
  }
  ApiClient api("http://127.0.0.1:" + std::to_string(port));
  EXPECT_THROW(api.prelogin("ada@example.org"), NetworkError);
}

/// Answers the first request of a kept-alive connection, and closes that connection unanswered
/// when the next request arrives on it, as a server does whose idle timeout fires just then; a
/// second connection is answered again.
class ClosingServer {
public:
  ClosingServer() {
    // Bound to port 0 on loopback; getsockname then reads back the port the system chose.
    m_listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(m_listening, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    ::listen(m_listening, 4);
    ::getsockname(m_listening, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Accepts exactly two connections: the first is answered once and closed on its second
    // request, and the second is answered once.
    m_thread = std::thread([this] {
      const int kept = ::accept(m_listening, nullptr, nullptr);
      answer(kept);
      char request[4096];
      ::recv(kept, request, sizeof(request), 0); // the next request: dropped
      ::close(kept);
      const int fresh = ::accept(m_listening, nullptr, nullptr);
      answer(fresh);
      ::close(fresh);
    });
  }
  ~ClosingServer() {
    ::shutdown(m_listening, SHUT_RDWR); // a connection that never came ends the wait
    m_thread.join();
    ::close(m_listening);
  }
  int port() const { return m_port; }

private:
  static void answer(int connection) {
    char request[4096];
    // A read of zero or less means the client closed or sent nothing, so nothing is answered.
    if (::recv(connection, request, sizeof(request), 0) <= 0) return;
    // Content-Length 12 is exactly the length of the body {"id":"u-1"}, so the client reads a
    // complete answer and can keep the connection alive.
    const std::string text = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 12\r\n\r\n{\"id\":\"u-1\"}";
    ::send(connection, text.data(), text.size(), MSG_NOSIGNAL);
  }

  int m_listening = -1;
  int m_port = 0;
  std::thread m_thread;
};

TEST(ApiClient, ReadsAgainOnAFreshConnectionWhenTheKeptOneIsClosedUnderIt) {
  const ClosingServer server;
  ApiClient api("http://127.0.0.1:" + std::to_string(server.port()), "token");
  EXPECT_EQ(api.account()["id"], "u-1");
  // This call reuses the kept connection, finds it closed, and must succeed by sending again on a
  // new one.
  EXPECT_EQ(api.account()["id"], "u-1");
}

TEST(HttpClient, TrustsOnlyCertificatesTheSystemTrustsForTheirHost) {
  testing::TempFolder temp;
  const coffermaster::testing::LoopbackCertificate identity(temp.path() / "ca.pem");
  httplib::SSLServer server(identity.certificate(), identity.key());
  server.Get("/api/v1/account", [](const httplib::Request &, httplib::Response &response) {
    response.set_content("{}", "application/json");
  });
  const Serving serving(server);
  const std::string origin = "https://localhost:" + std::to_string(serving.port());
  // The loopback certificate is not trusted by default, so the handshake fails and surfaces as
  // NetworkError.
  EXPECT_THROW(ApiClient(origin).account(), NetworkError) << "a self-signed certificate is refused";

  // With the certificate made a trusted authority, the same request goes through.
  ::setenv("SSL_CERT_FILE", identity.pemFile().c_str(), 1);
  EXPECT_NO_THROW(ApiClient(origin).account());
  ::unsetenv("SSL_CERT_FILE");
}

} // namespace
} // namespace coffermaster::cli
