#pragma once
// The server address given to `login --server`: https, or plain http only to this machine
// (localhost, 127.0.0.0/8, ::1), no credentials, no path, query or fragment. A text without a
// scheme gets https://. The result is the origin: scheme, host and a port other than the default.
//
//   normalizeServerAddress(" vault.example.org/ ")  // "https://vault.example.org"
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

} // namespace coffermaster::cli
