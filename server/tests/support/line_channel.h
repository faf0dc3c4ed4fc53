#pragma once
// One accepted connection of a line-based test server, in the clear or, after startTls, over TLS.
//
//   LineChannel channel(acceptedFd);
//   channel.write("220 ready\r\n");
//   while (auto line = channel.readLine()) { ... }

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <openssl/ssl.h>

namespace coffermaster::testing {

class LineChannel {
public:
  /// Takes the socket over; reads give up after a few seconds of silence.
  explicit LineChannel(int socket);
  ~LineChannel();
  LineChannel(const LineChannel &) = delete;
  LineChannel &operator=(const LineChannel &) = delete;

  /// Runs the server side of the handshake; false when it failed (the peer distrusts us).
  bool startTls(SSL_CTX *context);
  bool secure() const { return m_ssl != nullptr; }

  /// The next line without its line end; nothing when the peer closed or went silent.
  std::optional<std::string> readLine();
  bool write(std::string_view text);

private:
  long receive(char *buffer, std::size_t size);

  int m_socket;
  std::unique_ptr<SSL, decltype(&SSL_free)> m_ssl{nullptr, SSL_free};
  std::string m_buffer;
};

} // namespace coffermaster::testing
