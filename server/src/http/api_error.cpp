/*
 * Builds ApiError values for the statuses the API answers with and writes them, or any JSON, into
 * an httplib response. forStatus gives a body to a status a lower layer set alone, envelope wraps
 * code, message and any details under "error", and replyError sends that envelope through
 * replyJson with the error's own status.
 */
#include "http/api_error.h"

#include <httplib.h>

namespace coffermaster::server {

ApiError ApiError::notFound() { return {404, "not_found", "Not found.", nullptr}; }
ApiError ApiError::methodNotAllowed() { return {405, "method_not_allowed", "Method not allowed.", nullptr}; }
ApiError ApiError::badRequest(std::string message) { return {400, "bad_request", std::move(message), nullptr}; }
ApiError ApiError::payloadTooLarge() { return {413, "payload_too_large", "The request body is too large.", nullptr}; }
// The member defaults are status 500 with code server_error.
ApiError ApiError::serverError() { return {}; }

ApiError ApiError::forStatus(int status) {
  switch (status) {
  case 400: return badRequest("The request could not be read.");
  case 404: return notFound();
  case 405: return methodNotAllowed();
  case 413: return payloadTooLarge();
  case 414: return {414, "uri_too_long", "The request address is too long.", nullptr};
  case 416: return {416, "range_not_satisfiable", "The requested range cannot be served.", nullptr};
  default:
    // Any other 4xx, such as 429, is refused with code bad_request; every remaining status keeps
    // its number with code server_error.
    if (status >= 400 && status < 500) return {status, "bad_request", "The request was refused.", nullptr};
    return {status, "server_error", "Internal server error.", nullptr};
  }
}

nlohmann::json ApiError::envelope() const {
  nlohmann::json error = {{"code", code}, {"message", message}};
  if (!details.is_null()) error["details"] = details;
  return {{"error", std::move(error)}};
}

void replyJson(httplib::Response &res, int status, const nlohmann::json &body) {
  res.status = status;
  // Moved rather than copied: a full sync can be megabytes.
  res.body = body.dump();
  res.set_header("Content-Type", "application/json; charset=utf-8");
}

void replyError(httplib::Response &res, const ApiError &error) { replyJson(res, error.status, error.envelope()); }

} // namespace coffermaster::server
