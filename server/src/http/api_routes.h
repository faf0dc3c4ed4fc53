#pragma once
// Registers API handlers under /api/v1 and does for each of them what every endpoint needs:
// resolve the session for signed-in routes (401 unauthenticated otherwise), parse the JSON body,
// and answer the handler's Reply or ApiError in the one error envelope.
//
//   ApiRoutes api(http.routes(), context);
//   api.put("/items/{id}", Access::SignedIn, [&](ApiRequest &request) -> Reply {
//     const std::string id = request.pathParam(1);
//     ...
//     return Reply(itemJson);
//   });

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/server_context.h"
#include "http/api_error.h"

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

namespace coffermaster::server {

/// The signed-in account behind a request.
struct Caller {
  std::string userId;
  std::string role;      ///< admin or user
  std::string tokenHash; ///< identifies the session itself
};

struct ApiRequest {
  const httplib::Request &http;
  nlohmann::json body; ///< the JSON object of a POST, PUT, PATCH or DELETE; an empty object when none was sent
  std::optional<Caller> caller;

  /// The n-th `{...}` segment of the route, counted from 1.
  std::string pathParam(std::size_t index) const;
  std::optional<std::string> query(const std::string &name) const;
  std::string clientAddress() const;
  const Caller &me() const { return *caller; }
};

class Reply {
public:
  Reply(nlohmann::json body, int status = 200) : m_status(status), m_body(std::move(body)) {}
  Reply(ApiError error) : m_error(std::move(error)) {}
  static Reply noContent() { return Reply(nullptr, 204); }
  /// A body that is already JSON text.
  static Reply serialized(std::string text) {
    Reply reply(nullptr);
    reply.m_serialized = std::move(text);
    return reply;
  }

  bool failed() const { return m_error.has_value(); }
  const ApiError &error() const { return *m_error; }
  int status() const { return m_status; }
  const nlohmann::json &body() const { return m_body; }
  std::optional<std::string> &serializedBody() { return m_serialized; }

private:
  int m_status = 200;
  nlohmann::json m_body;
  std::optional<ApiError> m_error;
  std::optional<std::string> m_serialized;
};

enum class Access { Public, SignedIn };

/// What a route accepts before its body is read. Public routes are reachable by anyone, so they
/// take small bodies by default and may count requests per client address before anything else.
struct RouteLimits {
  /// 0: kPublicBodyBytes on a public route, the server's max_body_bytes on a signed-in one;
  /// never more than max_body_bytes.
  std::size_t maxBodyBytes = 0;
  /// Rate-limit family counted per client address before the body is read; empty: none.
  std::string_view addressLimit;
};

/// Enough for any sign-in, recovery or invitation-code request, with room to spare.
inline constexpr std::size_t kPublicBodyBytes = 16 * 1024;

using ApiHandler = std::function<Reply(ApiRequest &)>;

class ApiRoutes {
public:
  ApiRoutes(httplib::Server &server, ServerContext &context) : m_server(server), m_context(context) {}

  void get(const std::string &route, Access access, ApiHandler handler);
  void post(const std::string &route, Access access, ApiHandler handler, RouteLimits limits = {});
  void put(const std::string &route, Access access, ApiHandler handler);
  void patch(const std::string &route, Access access, ApiHandler handler);
  void del(const std::string &route, Access access, ApiHandler handler);

  ServerContext &context() { return m_context; }

private:
  enum class Method { Get, Post, Put, Patch, Delete };
  void add(Method method, const std::string &route, Access access, ApiHandler handler, RouteLimits limits = {});
  /// Session, address limit, body and JSON, then the handler; `reader` is null for a GET.
  void serve(const httplib::Request &req, httplib::Response &res, Access access, const RouteLimits &limits,
             const httplib::ContentReader *reader, const ApiHandler &handler);

  httplib::Server &m_server;
  ServerContext &m_context;
};

/// "/items/{id}/move" as the pattern httplib matches: "/api/v1/items/([^/]+)/move".
std::string routePattern(const std::string &route);

} // namespace coffermaster::server
