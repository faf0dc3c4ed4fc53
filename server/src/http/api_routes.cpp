/*
 * Wraps httplib routes so each API handler runs behind the same checks. add turns a route into its
 * /api/v1 pattern and registers a lambda that calls serve, which resolves the session, applies the
 * per-address limit, reads and parses a bounded body, then runs the handler; answer writes the
 * resulting Reply or ApiError. The session store, limiter and configuration come from the shared
 * ServerContext.
 */
#include "http/api_routes.h"

#include <algorithm>
#include <regex>

#include <httplib.h>

#include "app/server_config.h"
#include "auth/session_store.h"
#include "http/request_body.h"
#include "ratelimit/rate_limiter.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "validation/json_reading.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

// The prefix is matched case-sensitively with one space; an absent header reads as empty, and
// "Bearer " alone gives no token.
std::optional<std::string> bearerToken(const httplib::Request &req) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view prefix = "Bearer ";
  if (!header.starts_with(prefix) || header.size() == prefix.size()) return std::nullopt;
  return header.substr(prefix.size());
}

void answer(httplib::Response &res, Reply reply) {
  if (reply.failed()) {
    const ApiError &error = reply.error();
    // A details object with retry_after also sets the Retry-After header from that integer.
    if (error.details.is_object() && error.details.contains("retry_after")) {
      res.set_header("Retry-After", std::to_string(error.details["retry_after"].get<std::int64_t>()));
    }
    replyError(res, error);
  } else if (reply.status() == 204) {
    res.status = 204;
  } else if (reply.serializedBody()) {
    res.status = reply.status();
    res.body = std::move(*reply.serializedBody());
    res.set_header("Content-Type", "application/json; charset=utf-8");
  } else {
    replyJson(res, reply.status(), reply.body());
  }
  // Every API answer, including errors and 204, is marked uncacheable.
  res.set_header("Cache-Control", "no-store");
}

// Missing, unknown and expired tokens all get this same 401.
ApiError unauthenticated() {
  return ApiError{401, "unauthenticated", "Your session has expired. Please sign in again.", nullptr};
}

} // namespace

std::string ApiRequest::pathParam(std::size_t index) const {
  // matches[0] is the whole path, so route segments start at 1; an index past them gives empty
  // text.
  return index < http.matches.size() ? http.matches[index].str() : std::string();
}

std::optional<std::string> ApiRequest::query(const std::string &name) const {
  // An absent parameter is nullopt, while one given with no value is empty text.
  if (!http.has_param(name.c_str())) return std::nullopt;
  return http.get_param_value(name.c_str());
}

std::string ApiRequest::clientAddress() const { return http.remote_addr; }

std::string routePattern(const std::string &route) {
  // Only names made of letters are replaced, each by a group matching one path segment:
  // /users/{userId}/sessions/{sid} becomes /api/v1/users/([^/]+)/sessions/([^/]+), where
  // pathParam(2) is the session.
  return "/api/v1" + std::regex_replace(route, std::regex(R"(\{[a-zA-Z]+\})"), "([^/]+)");
}

void ApiRoutes::get(const std::string &route, Access access, ApiHandler handler) {
  add(Method::Get, route, access, std::move(handler));
}
// Only POST takes RouteLimits; the other methods register the defaults, with no address limit and
// the body cap chosen by access.
void ApiRoutes::post(const std::string &route, Access access, ApiHandler handler, RouteLimits limits) {
  add(Method::Post, route, access, std::move(handler), limits);
}
void ApiRoutes::put(const std::string &route, Access access, ApiHandler handler) {
  add(Method::Put, route, access, std::move(handler));
}
void ApiRoutes::patch(const std::string &route, Access access, ApiHandler handler) {
  add(Method::Patch, route, access, std::move(handler));
}
void ApiRoutes::del(const std::string &route, Access access, ApiHandler handler) {
  add(Method::Delete, route, access, std::move(handler));
}

void ApiRoutes::serve(const httplib::Request &req, httplib::Response &res, Access access, const RouteLimits &limits,
                      const httplib::ContentReader *reader, const ApiHandler &handler) {
  ApiRequest request{req, json::object(), std::nullopt};
  if (access == Access::SignedIn) {
    const auto token = bearerToken(req);
    if (token) {
      request.caller = m_context.database.use([&](Database &db) {
        return authenticateSession(db, m_context.secret, *token, nowMillis(),
                                   {m_context.config.sessionIdleMillis, m_context.config.sessionMaxMillis});
      });
    }
    // No token, or one that does not authenticate, stops the request before the rate limit or the
    // body.
    if (!request.caller) return answer(res, unauthenticated());
  }
  if (!limits.addressLimit.empty()) {
    // A returned value is the wait handed to rateLimited; the body is still unread at this point.
    if (auto wait = m_context.limiter.addressAttempt(limits.addressLimit, req.remote_addr, nowMillis())) {
      return answer(res, rateLimited(*wait));
    }
  }
  if (reader) {
    // max_body_bytes bounds every route; public ones take less.
    const std::size_t routeLimit = limits.maxBodyBytes ? limits.maxBodyBytes
                                   : access == Access::Public ? kPublicBodyBytes
                                                              : m_context.config.maxBodyBytes;
    // Example with max_body_bytes at 1 MiB: a public route with no limit of its own gets 16 KiB, a
    // signed-in one 1 MiB, and a route asking for 2 MiB is cut back to 1 MiB.
    const std::size_t limit = std::min(routeLimit, m_context.config.maxBodyBytes);
    auto received = receiveBody(req, *reader, limit);
    if (auto *refusal = std::get_if<ApiError>(&received)) return answer(res, *refusal);
    const std::string &text = std::get<std::string>(received);
    if (!text.empty()) {
      JsonReading read = readJson(text);
      if (read.outcome == JsonOutcome::TooDeep) {
        return answer(res, ApiError::badRequest("The request body is nested too deeply."));
      }
      // Arrays, strings, numbers and unreadable text are all refused; only an object becomes
      // request.body.
      if (read.outcome != JsonOutcome::Read || !read.value.is_object()) {
        return answer(res, ApiError::badRequest("The request body is not a JSON object."));
      }
      request.body = std::move(read.value);
    }
  }
  answer(res, handler(request));
}

void ApiRoutes::add(Method method, const std::string &route, Access access, ApiHandler handler, RouteLimits limits) {
  const std::string pattern = routePattern(route);
  if (method == Method::Get) {
    m_server.Get(pattern, [this, access, limits, handler = std::move(handler)](const httplib::Request &req,
                                                                              httplib::Response &res) {
      serve(req, res, access, limits, nullptr, handler);
    });
    return;
  }
  // The body is read by the route itself, after the session and the rate limit, so that nobody
  // gets a large body read and parsed without the right to send it. Account deletions carry
  // their confirmation in a DELETE body.
  httplib::Server::HandlerWithContentReader withBody =
      [this, access, limits, handler = std::move(handler)](const httplib::Request &req, httplib::Response &res,
                                                          const httplib::ContentReader &reader) {
        serve(req, res, access, limits, &reader, handler);
      };
  switch (method) {
  case Method::Post: m_server.Post(pattern, std::move(withBody)); break;
  case Method::Put: m_server.Put(pattern, std::move(withBody)); break;
  case Method::Patch: m_server.Patch(pattern, std::move(withBody)); break;
  case Method::Delete: m_server.Delete(pattern, std::move(withBody)); break;
  // GET was registered above; this case only completes the switch.
  case Method::Get: break;
  }
}

} // namespace coffermaster::server
