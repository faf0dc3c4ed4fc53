#pragma once
// One libcurl handle per client, so consecutive requests reuse the connection (the agent answers
// many commands over one). Certificates are always verified for https.
//
//   HttpClient http;
//   HttpResponse answer = http.send({"GET", url, headers, std::nullopt});   // throws NetworkError

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace coffermaster::cli {

struct HttpRequest {
  std::string method;
  std::string url;
  std::vector<std::string> headers;
  std::optional<std::string> body;
};

struct HttpResponse {
  long status = 0;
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
  explicit HttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  ~HttpClient();
  HttpClient(const HttpClient &) = delete;
  HttpClient &operator=(const HttpClient &) = delete;

  HttpResponse send(const HttpRequest &request);

private:
  struct Handle;
  std::unique_ptr<Handle> m_handle;
  std::chrono::milliseconds m_timeout;
};

} // namespace coffermaster::cli
