#pragma once
// A TCP connection to a test server written byte by byte, for what a well-behaved client library
// never sends: a source address of our choosing within 127.0.0.0/8, headers that trickle in,
// bodies larger than they claim, answers read before the request is complete.
//
//   RawConnection slow("127.0.0.7", server.port());
//   slow.send("GET /api/v1/meta HTTP/1.1\r\n");
//   const auto answer = RawConnection("127.0.0.2", server.port()).exchange(request);

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace coffermaster::testing {

struct RawAnswer {
  int status = 0; ///< 0 when the server closed the connection without an answer
  std::string head;
  std::string body;
};

class RawConnection {
public:
  /// Connects to 127.0.0.1:`port` from `sourceAddress`; throws when that fails.
  RawConnection(const std::string &sourceAddress, int port);
  ~RawConnection();
  RawConnection(const RawConnection &) = delete;
  RawConnection &operator=(const RawConnection &) = delete;

  /// False once the server has closed the connection.
  bool send(std::string_view bytes);
  /// Reads one answer (head and, by its Content-Length, body), waiting at most `patience`.
  RawAnswer readAnswer(std::chrono::milliseconds patience = std::chrono::seconds(60));
  /// Sends a whole request and reads the answer.
  RawAnswer exchange(std::string_view request, std::chrono::milliseconds patience = std::chrono::seconds(60));
  /// Whether the server has closed (or reset) the connection, looking for up to `patience`;
  /// anything it sends first is skipped.
  bool closedByServer(std::chrono::milliseconds patience);

private:
  /// Waits for bytes; "" on a closed connection or when `patience` runs out (then `timedOut`).
  std::string receive(std::chrono::milliseconds patience, bool &timedOut);

  int m_socket = -1;
  std::string m_pending;
};

/// "METHOD PATH HTTP/1.1" with Host, Connection: close, the given extra header lines and a JSON
/// body with its Content-Length (none when `body` is empty).
std::string httpRequest(std::string_view method, std::string_view path, std::string_view body = {},
                        std::string_view extraHeaders = {});

} // namespace coffermaster::testing
