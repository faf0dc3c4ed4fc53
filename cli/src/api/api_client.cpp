/*
 * HTTP calls to the server's /api/v1 endpoints. ApiClient::request builds each request with JSON
 * headers, an optional bearer token and client version and platform headers. Any status outside
 * 2xx throws an ApiError built from the server's error envelope. A 204 returns JSON null; any
 * other success returns the parsed body, and a body that does not parse throws. The endpoint
 * methods only fill in the method, path, body and whether the token is sent.
 */
#include "api/api_client.h"

#include <charconv>

namespace coffermaster::cli {

namespace {

// The header wins if it is a whole positive integer: "30" gives 30, while "30s" or "0" fall
// through. Then a positive numeric details.retry_after is rounded up: 2.3 gives 3, 2.0 gives 2.
// Otherwise there is no value.
std::optional<long> positiveSeconds(const std::optional<std::string> &header, const nlohmann::json &details) {
  if (header) {
    long seconds = 0;
    const auto [end, error] = std::from_chars(header->data(), header->data() + header->size(), seconds);
    if (error == std::errc{} && end == header->data() + header->size() && seconds > 0) return seconds;
  }
  if (details.is_object() && details.contains("retry_after") && details["retry_after"].is_number()) {
    const double seconds = details["retry_after"].get<double>();
    if (seconds > 0) return static_cast<long>(seconds + 0.999);
  }
  return std::nullopt;
}

/// The server's error envelope {"error": {code, message, details}}, or a stand-in for any other answer.
ApiError errorFromAnswer(const HttpResponse &response) {
  // A body that is not JSON becomes a discarded value, which fails the object check.
  const auto body = nlohmann::json::parse(response.body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_object()) {
    const auto &error = body["error"];
    // A missing code becomes "server_error", and a missing message becomes e.g. "Error 503".
    const std::string code = error.contains("code") && error["code"].is_string() ? error["code"].get<std::string>() : "server_error";
    const std::string message = error.contains("message") && error["message"].is_string()
                                    ? error["message"].get<std::string>()
                                    : "Error " + std::to_string(response.status);
    return ApiError(code, response.status, message, positiveSeconds(response.retryAfter, error.value("details", nlohmann::json())));
  }
  // Without an envelope, only a 401 keeps a specific code. The Retry-After header is still
  // consulted.
  return ApiError(response.status == 401 ? "unauthenticated" : "server_error", response.status,
                  "The server is not reachable or answered unexpectedly.", positiveSeconds(response.retryAfter, nullptr));
}

} // namespace

ApiError::ApiError(std::string code, int status, const std::string &message, std::optional<long> retryAfter)
    : std::runtime_error(message), m_code(std::move(code)), m_status(status), m_retryAfter(retryAfter) {}

ApiClient::ApiClient(const std::string &server, std::string token) : m_token(std::move(token)), m_http(server) {}

nlohmann::json ApiClient::request(const std::string &method, const std::string &path, const std::optional<nlohmann::json> &body,
                                  bool authenticated) {
  // Every path gets the prefix: sync(5) requests "/api/v1/sync?since=5".
  HttpRequest request{method, "/api/v1" + path, {{"Accept", "application/json"}}, std::nullopt};
  if (body) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = body->dump();
  }
  // With an empty token, no Authorization header is sent even for authenticated calls.
  if (authenticated && !m_token.empty()) request.headers.emplace_back("Authorization", "Bearer " + m_token);
  request.headers.emplace_back("X-Client-Version", COFFERMASTER_VERSION);
  request.headers.emplace_back("X-Client-Platform", kClientPlatform);
  const HttpResponse response = m_http.send(request);
  // 1xx and 3xx answers are errors here too.
  if (response.status < 200 || response.status > 299) throw errorFromAnswer(response);
  // A 204 carries no body, so it is not parsed.
  if (response.status == 204) return nullptr;
  auto parsed = nlohmann::json::parse(response.body, nullptr, false);
  // A 2xx whose body does not parse keeps its status in the error.
  if (parsed.is_discarded()) throw ApiError("invalid_response", response.status, "The server's answer is not valid.", std::nullopt);
  return parsed;
}

nlohmann::json ApiClient::prelogin(const std::string &email) {
  // prelogin and login are sent without the token.
  return request("POST", "/auth/prelogin", nlohmann::json{{"email", email}}, false);
}

nlohmann::json ApiClient::login(const std::string &email, const std::string &authHash, const std::string &deviceName) {
  return request("POST", "/auth/login", nlohmann::json{{"email", email}, {"auth_hash", authHash}, {"device_name", deviceName}},
                 false);
}

// The answer body is not used; only a failure status matters, as an ApiError.
void ApiClient::logout() { request("POST", "/auth/logout", std::nullopt, true); }

nlohmann::json ApiClient::account() { return request("GET", "/account", std::nullopt, true); }

nlohmann::json ApiClient::sync(std::int64_t since) {
  return request("GET", "/sync?since=" + std::to_string(since), std::nullopt, true);
}

} // namespace coffermaster::cli
