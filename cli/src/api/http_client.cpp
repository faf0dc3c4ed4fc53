#include "api/http_client.h"

#include <httplib.h>

#include "api/server_address.h"

namespace coffermaster::cli {

namespace {

std::unique_ptr<httplib::ClientImpl> clientFor(const ServerOrigin &origin) {
  // The socket is opened to the host without brackets; the Host header keeps them (set per request).
  const std::string host = origin.host.starts_with('[') ? origin.host.substr(1, origin.host.size() - 2) : origin.host;
  if (origin.scheme == "https") {
    auto client = std::make_unique<httplib::SSLClient>(host, origin.port);
    client->enable_server_certificate_verification(true);
    return client;
  }
  return std::make_unique<httplib::ClientImpl>(host, origin.port);
}

} // namespace

HttpClient::HttpClient(const std::string &origin, std::chrono::seconds timeout) {
  const ServerOrigin parts = parseServerOrigin(origin);
  m_client = clientFor(parts);
  m_hostHeader = parts.host + (parts.explicitPort ? ":" + std::to_string(parts.port) : "");
  m_client->set_keep_alive(true);
  m_client->set_follow_location(false);
  m_client->set_connection_timeout(std::chrono::seconds(10));
  m_client->set_read_timeout(timeout);
  m_client->set_write_timeout(timeout);
}

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::send(const HttpRequest &request) {
  httplib::Request message;
  message.method = request.method;
  message.path = request.path;
  message.headers.emplace("Host", m_hostHeader);
  for (const auto &[name, value] : request.headers) message.headers.emplace(name, value);
  if (request.body) message.body = *request.body;
  httplib::Result result = m_client->send(message);
  // A kept-alive connection may have been closed by the server while it was idle (the agent waits
  // minutes between commands); a read is repeated once on a fresh connection.
  if (!result && m_used && message.method == "GET") {
    m_client->stop();
    result = m_client->send(message);
  }
  if (!result) throw NetworkError(httplib::to_string(result.error()));
  m_used = true;
  HttpResponse response{result->status, result->body, std::nullopt};
  if (result->has_header("Retry-After")) response.retryAfter = result->get_header_value("Retry-After");
  return response;
}

} // namespace coffermaster::cli
