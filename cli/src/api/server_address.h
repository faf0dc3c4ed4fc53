#pragma once
// The server address given to `login --server`: https, or plain http only to this machine
// (localhost, 127.0.0.0/8, ::1); no user name or password, no path other than "/", no query or
// fragment. A text without a scheme gets https://. The host is a DNS name in ASCII (an
// internationalised name in its xn-- form), an IPv4 address, or an IPv6 address in brackets. The
// result is the origin: scheme, host and a port other than the scheme's default, in lower case.
//
//   normalizeServerAddress(" Vault.example.org/ ")  // "https://vault.example.org"
//   normalizeServerAddress("http://example.org")    // ServerAddressError: plain http to another machine

#include <stdexcept>
#include <string>
#include <string_view>

namespace coffermaster::cli {

class ServerAddressError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

std::string normalizeServerAddress(std::string_view input);

/// The parts of an origin that normalizeServerAddress() gave.
struct ServerOrigin {
  std::string scheme;
  std::string host; // IPv6 with its brackets
  int port = 0;
  bool explicitPort = false;
};

ServerOrigin parseServerOrigin(std::string_view input);

} // namespace coffermaster::cli
