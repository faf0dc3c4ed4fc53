#pragma once
// One connection to the server per client, kept alive, so consecutive requests reuse it (the agent
// answers many commands over one). cpp-httplib on OpenSSL: certificates and host names are always
// verified for https, against the system's trust store.
//
//   HttpClient http("https://vault.example.org");
//   HttpResponse answer = http.send({"GET", "/api/v1/sync?since=0", headers, std::nullopt});   // throws NetworkError

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class ClientImpl;
}

namespace coffermaster::cli {

struct HttpRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
};

struct HttpResponse {
  int status = 0;
  std::string body;
  std::optional<std::string> retryAfter;
};

/// No answer arrived at all: no connection, refused, timed out, TLS failed.
class NetworkError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class HttpClient {
public:
  /// `origin` is a normalised server address (see server_address.h): scheme, host, optional port.
  explicit HttpClient(const std::string &origin, std::chrono::seconds timeout = std::chrono::seconds(30));
  ~HttpClient();
  HttpClient(const HttpClient &) = delete;
  HttpClient &operator=(const HttpClient &) = delete;

  HttpResponse send(const HttpRequest &request);

private:
  std::unique_ptr<httplib::ClientImpl> m_client;
  std::string m_hostHeader;
  bool m_used = false;
};

} // namespace coffermaster::cli
