#pragma once
// Every failing answer of the API carries one envelope:
//   {"error": {"code": "not_found", "message": "…", "details": {…}}}
// Handlers build an ApiError and hand it to replyError; nothing else writes error bodies.

#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
struct Response;
}

namespace coffermaster::server {

struct ApiError {
  int status = 500;
  std::string code = "server_error";
  std::string message = "Internal server error.";
  nlohmann::json details = nullptr; ///< omitted from the envelope when null

  static ApiError notFound();
  static ApiError methodNotAllowed();
  static ApiError badRequest(std::string message);
  static ApiError payloadTooLarge();
  static ApiError serverError();
  /// The envelope for a status that a lower layer set without a body (for example 413 or 400).
  static ApiError forStatus(int status);

  nlohmann::json envelope() const;
};

void replyJson(httplib::Response &res, int status, const nlohmann::json &body);
void replyError(httplib::Response &res, const ApiError &error);

} // namespace coffermaster::server
