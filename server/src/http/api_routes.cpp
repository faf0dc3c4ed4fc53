#include "http/api_routes.h"

#include <regex>

#include <httplib.h>

#include "app/server_config.h"
#include "auth/session_store.h"
#include "storage/shared_database.h"
#include "util/time_text.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

std::optional<std::string> bearerToken(const httplib::Request &req) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view prefix = "Bearer ";
  if (!header.starts_with(prefix) || header.size() == prefix.size()) return std::nullopt;
  return header.substr(prefix.size());
}

void answer(httplib::Response &res, Reply reply) {
  if (reply.failed()) {
    const ApiError &error = reply.error();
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
  res.set_header("Cache-Control", "no-store");
}

ApiError unauthenticated() {
  return ApiError{401, "unauthenticated", "Your session has expired. Please sign in again.", nullptr};
}

} // namespace

std::string ApiRequest::pathParam(std::size_t index) const {
  return index < http.matches.size() ? http.matches[index].str() : std::string();
}

std::optional<std::string> ApiRequest::query(const std::string &name) const {
  if (!http.has_param(name.c_str())) return std::nullopt;
  return http.get_param_value(name.c_str());
}

std::string ApiRequest::clientAddress() const { return http.remote_addr; }

std::string routePattern(const std::string &route) {
  return "/api/v1" + std::regex_replace(route, std::regex(R"(\{[a-zA-Z]+\})"), "([^/]+)");
}

void ApiRoutes::get(const std::string &route, Access access, ApiHandler handler) {
  add(Method::Get, route, access, std::move(handler));
}
void ApiRoutes::post(const std::string &route, Access access, ApiHandler handler) {
  add(Method::Post, route, access, std::move(handler));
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

void ApiRoutes::add(Method method, const std::string &route, Access access, ApiHandler handler) {
  // Account deletions carry their confirmation in a DELETE body.
  const bool readsBody = method != Method::Get;
  auto serve = [this, access, readsBody, handler = std::move(handler)](const httplib::Request &req,
                                                                       httplib::Response &res) {
    ApiRequest request{req, json::object(), std::nullopt};
    if (access == Access::SignedIn) {
      const auto token = bearerToken(req);
      if (token) {
        request.caller = m_context.database.use([&](Database &db) {
          return authenticateSession(db, m_context.secret, *token, nowMillis(), m_context.config.sessionIdleMillis);
        });
      }
      if (!request.caller) return answer(res, unauthenticated());
    }
    if (readsBody && !req.body.empty()) {
      request.body = json::parse(req.body, nullptr, false);
      if (request.body.is_discarded() || !request.body.is_object()) {
        return answer(res, ApiError::badRequest("The request body is not a JSON object."));
      }
    }
    answer(res, handler(request));
  };
  const std::string pattern = routePattern(route);
  switch (method) {
  case Method::Get: m_server.Get(pattern, std::move(serve)); break;
  case Method::Post: m_server.Post(pattern, std::move(serve)); break;
  case Method::Put: m_server.Put(pattern, std::move(serve)); break;
  case Method::Patch: m_server.Patch(pattern, std::move(serve)); break;
  case Method::Delete: m_server.Delete(pattern, std::move(serve)); break;
  }
}

} // namespace coffermaster::server
