// Clients that open more connections than the server has request threads and then send their
// requests a line at a time, or not at all: the server must still answer everyone else. Loopback
// is all of 127.0.0.0/8, so each test client can come from an address of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "raw_connection.h"
#include "suite_server.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using namespace std::chrono_literals;
using nlohmann::json;

/// More than the server's request threads.
constexpr int kSlowClients = 72;

std::string sourceAddress(int index) { return "127.0.1." + std::to_string(10 + index); }

/// Waits until `expected` of the connections have been closed by the server (or `patience` has
/// passed); how many were.
int awaitClosed(std::vector<std::unique_ptr<RawConnection>> &connections, int expected,
                std::chrono::milliseconds patience) {
  std::vector<bool> closed(connections.size());
  int count = 0;
  const auto until = std::chrono::steady_clock::now() + patience;
  while (count < expected && std::chrono::steady_clock::now() < until) {
    for (std::size_t i = 0; i < connections.size(); ++i) {
      if (!closed[i] && connections[i]->closedByServer(10ms)) {
        closed[i] = true;
        ++count;
      }
    }
  }
  return count;
}

/// Starts each connection's request, then sends each one more header line every fifth of a
/// second, well within the idle timeout: connections that never go quiet and never finish their
/// request.
class Trickle {
public:
  explicit Trickle(std::vector<std::unique_ptr<RawConnection>> &connections)
      : m_thread([this, &connections] {
          for (auto &connection : connections) connection->send("GET /api/v1/meta HTTP/1.1\r\n");
          while (m_running) {
            std::this_thread::sleep_for(200ms);
            for (auto &connection : connections) connection->send("X-Slow: 1\r\n");
          }
        }) {}
  ~Trickle() {
    m_running = false;
    m_thread.join();
  }

private:
  std::atomic<bool> m_running = true;
  std::thread m_thread;
};

/// Opens the connections without sending a byte: on a busy machine accepting them all can take
/// seconds, and a request begun on the first ones meanwhile would end at the idle timeout.
std::vector<std::unique_ptr<RawConnection>> openConnections(const std::function<std::string(int)> &source, int port) {
  std::vector<std::unique_ptr<RawConnection>> connections;
  for (int i = 0; i < kSlowClients; ++i) connections.push_back(std::make_unique<RawConnection>(source(i), port));
  return connections;
}

RawAnswer metaFrom(const std::string &address, int port) {
  RawConnection connection(address, port);
  return connection.exchange(httpRequest("GET", "/api/v1/meta"));
}

TEST(SlowClients, TricklingHeadersAreCutOffAtTheDeadlineAndOthersAreServed) {
  SuiteServer server(json{{"connection_limits", {{"header_seconds", 1}}}});
  auto slow = openConnections(sourceAddress, server.process.port());
  Trickle trickle(slow);

  const RawAnswer answer = metaFrom("127.0.0.2", server.process.port());
  EXPECT_EQ(answer.status, 200) << answer.head;
  EXPECT_EQ(awaitClosed(slow, kSlowClients, 60s), kSlowClients);
}

TEST(SlowClients, OneAddressGetsOnlyItsShareOfConnections) {
  // Deadlines far away: only the cap per address can keep threads free here.
  SuiteServer server(json{{"connection_limits", {{"per_address", 4}, {"header_seconds", 600}}}});
  auto slow = openConnections([](int) { return std::string("127.0.0.3"); }, server.process.port());
  Trickle trickle(slow);
  EXPECT_EQ(awaitClosed(slow, kSlowClients - 4, 60s), kSlowClients - 4);

  EXPECT_EQ(metaFrom("127.0.0.2", server.process.port()).status, 200);
  // The four still open hold the address's share.
  EXPECT_EQ(metaFrom("127.0.0.3", server.process.port()).status, 0);
}

} // namespace
} // namespace coffermaster::server
