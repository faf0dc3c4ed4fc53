#include "http/http_server.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <httplib.h>

#include <coffermaster/page_policy.h>

#include "http/api_error.h"
#include "app/server_config.h"
#include "http/guarded_server.h"
#include "http/request_log.h"
#include "http/served_request.h"
#include "system/client_policy.h"

namespace coffermaster::server {

namespace {

constexpr char kAllowedHeaders[] = "Authorization, Content-Type, X-Client-Version, X-Client-Platform";
constexpr char kAllowedMethods[] = "GET, POST, PUT, PATCH, DELETE";

// Connections of one address are capped below this (connection_limits.per_address), so that a
// few clients cannot hold every thread.
constexpr std::size_t kWorkerThreads = 64;

bool isApiPath(const std::string &path) { return path == "/api" || path.starts_with("/api/"); }

std::unique_ptr<httplib::Server> makeServer(const HttpSettings &settings) {
  std::shared_ptr<const TlsContext> tls;
  const bool wantsTls = settings.tlsCertificate && settings.tlsKey;
  if (wantsTls) tls = TlsContext::load(*settings.tlsCertificate, *settings.tlsKey);
  return std::make_unique<GuardedServer>(settings.connectionLimits, tls, wantsTls && !tls);
}

/// The length a request announces for its body; 0 for none, nullopt for an unknown length.
std::optional<std::size_t> announcedBody(const httplib::Request &req) {
  if (req.has_header("Transfer-Encoding")) return std::nullopt;
  return static_cast<std::size_t>(req.get_header_value<std::uint64_t>("Content-Length"));
}

std::optional<std::string> readFile(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void allowOrigin(httplib::Response &res, const std::string &origin) {
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Access-Control-Expose-Headers", "Retry-After");
  res.set_header("Vary", "Origin");
}

} // namespace

HttpServer::HttpServer(HttpSettings settings)
    : m_settings(std::move(settings)), m_server(makeServer(m_settings)) {
  m_server->set_payload_max_length(m_settings.maxBodyBytes);
  // Responses go out as header and body writes; without TCP_NODELAY the second waits for the
  // client's delayed acknowledgement (tens of milliseconds per request).
  m_server->set_tcp_nodelay(true);
  // Each keep-alive connection holds a worker while it is open; the library's default of eight
  // workers would queue the ninth client behind idle connections.
  m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); }; // the server owns it
  m_server->set_logger([](const httplib::Request &req, const httplib::Response &res) {
    // One write per line, so that lines of concurrent requests never interleave.
    std::cerr << (requestLogLine(req.remote_addr, req.method, req.path, res.status) + '\n') << std::flush;
  });
  installCrossOriginRules();
  installErrorHandling();
  installBodyRules();
}

HttpServer::~HttpServer() = default;

httplib::Server &HttpServer::routes() { return *m_server; }

bool HttpServer::isAllowedOrigin(const std::string &origin) const {
  if (origin == kShellPageOrigin) return true;
  return std::ranges::find(m_settings.allowedOrigins, origin) != m_settings.allowedOrigins.end();
}

void HttpServer::installCrossOriginRules() {
  m_server->set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
    // The headers are in: from here the body has a deadline of its own.
    if (const auto announced = announcedBody(req); announced != std::size_t(0)) {
      if (auto *served = ServedRequest::current()) served->expectBody(announced.value_or(0));
    }
    const std::string origin = req.get_header_value("Origin");
    const bool allowed = !origin.empty() && isAllowedOrigin(origin);
    if (allowed) allowOrigin(res, origin);
    if (req.method != "OPTIONS") {
      if (!isApiPath(req.path)) return httplib::Server::HandlerResponse::Unhandled;
      const auto refusal = clientVersionRefusal(m_settings.clientPolicy, req.get_header_value("X-Client-Platform"),
                                                req.get_header_value("X-Client-Version"));
      if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
      replyError(res, *refusal);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!allowed || !isApiPath(req.path)) {
      replyError(res, ApiError{403, "forbidden", "This origin may not call the server.", nullptr});
      return httplib::Server::HandlerResponse::Handled;
    }
    res.set_header("Access-Control-Allow-Methods", kAllowedMethods);
    res.set_header("Access-Control-Allow-Headers", kAllowedHeaders);
    res.set_header("Access-Control-Max-Age", "600");
    res.status = 204;
    return httplib::Server::HandlerResponse::Handled;
  });
}

void HttpServer::installErrorHandling() {
  m_server->set_exception_handler([](const httplib::Request &req, httplib::Response &res, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception &e) {
      std::cerr << ("internal error in " + req.method + ' ' + redactPath(req.path) + ": " + e.what() + '\n');
    } catch (...) {
      std::cerr << ("internal error in " + req.method + ' ' + redactPath(req.path) + '\n');
    }
    replyError(res, ApiError::serverError());
  });
  // Statuses set below the routes (unknown route, body too large, unreadable request, address too
  // long) get the same envelope as the routes' own failures, readable by the page like those:
  // without the cross-origin headers the page would see no answer at all.
  m_server->set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request &req,
                                                                            httplib::Response &res) {
    if (!res.has_header("Access-Control-Allow-Origin")) {
      const std::string origin = req.get_header_value("Origin");
      if (!origin.empty() && isAllowedOrigin(origin)) {
        allowOrigin(res, origin);
      } else if (req.headers.empty()) {
        // Refused before its headers were read (an address over the limit, a first line that is no
        // request), so its origin is unknown. The answer is the same for everyone and no credential
        // rides along, so any origin may read it.
        res.set_header("Access-Control-Allow-Origin", "*");
      }
    }
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    replyError(res, ApiError::forStatus(res.status));
    return httplib::Server::HandlerResponse::Handled;
  }));
}

void HttpServer::installBodyRules() {
  // A body the routes refused unread is still on its way: the connection ends after the answer.
  m_server->set_post_routing_handler([](const httplib::Request &, httplib::Response &res) {
    const auto *served = ServedRequest::current();
    if (served && served->bodyUnread()) res.set_header("Connection", "close");
  });
}

void HttpServer::installPageRoute() {
  m_server->Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
    if (isApiPath(req.path) || !m_settings.page) {
      replyError(res, ApiError::notFound());
      return;
    }
    const PageFile file = m_settings.page->resolve(req.path);
    auto content = readFile(file.path);
    if (!content) {
      replyError(res, ApiError::notFound());
      return;
    }
    res.set_header("Content-Security-Policy", kPageContentSecurityPolicy);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Cache-Control", file.immutable ? "public, max-age=31536000, immutable" : "no-cache");
    res.set_content(std::move(*content), file.contentType);
  });
}

std::optional<int> HttpServer::bind(const ListenAddress &address) {
  installPageRoute();
  // Methods with a body that no route takes are answered without reading (or, for compressed
  // bodies, inflating) what was sent.
  const auto unknown = [](const httplib::Request &, httplib::Response &res, const httplib::ContentReader &) {
    replyError(res, ApiError::notFound());
  };
  m_server->Post(".*", unknown);
  m_server->Put(".*", unknown);
  m_server->Patch(".*", unknown);
  m_server->Delete(".*", unknown);
  if (address.port == 0) {
    const int port = m_server->bind_to_any_port(address.host);
    return port > 0 ? std::optional(port) : std::nullopt;
  }
  if (!m_server->bind_to_port(address.host, address.port)) return std::nullopt;
  return address.port;
}

bool HttpServer::run() {
  const bool served = m_server->listen_after_bind();
  m_finished = true;
  return served;
}

void HttpServer::stop() {
  // The library ignores a stop before it listens: a SIGTERM right after the start would be lost.
  while (!m_server->is_running() && !m_finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  m_server->stop();
}

bool HttpServer::valid() const { return m_server->is_valid(); }

} // namespace coffermaster::server
