/*
 * A JSON test client over httplib plus a config-file writer. Every verb method funnels into send,
 * which prefixes /api/v1, adds a bearer header when a token is given and serializes a non-null
 * body. The response is packed into an ApiAnswer, while a transport failure leaves status 0 and
 * fills transportError. writeTestConfig writes fast key derivation and very high rate limits, with
 * the given overrides applied on top.
 */
#include "api_client.h"

#include <fstream>

namespace coffermaster::testing {

using nlohmann::json;

std::string ApiAnswer::code() const {
  if (body.is_object() && body.contains("error") && body["error"].is_object()) {
    // value falls back to "" when the error object has no code member.
    return body["error"].value("code", "");
  }
  return {};
}

std::ostream &operator<<(std::ostream &out, const ApiAnswer &answer) {
  if (answer.status == 0) return out << "no answer: " << answer.transportError;
  // The body is cut to 2000 characters so that failure messages stay readable.
  return out << "status " << answer.status << ": " << answer.body.dump().substr(0, 2000);
}

ApiClient::ApiClient(const std::string &host, int port) : m_client(std::make_unique<httplib::Client>(host, port)) {
  // A request whose answer takes longer than 30 seconds ends as a transport error with status 0.
  m_client->set_read_timeout(30, 0);
}

ApiAnswer ApiClient::get(const std::string &path, const std::string &token) { return send("GET", path, nullptr, token); }
ApiAnswer ApiClient::post(const std::string &path, const json &body, const std::string &token) {
  return send("POST", path, body, token);
}
ApiAnswer ApiClient::put(const std::string &path, const json &body, const std::string &token) {
  return send("PUT", path, body, token);
}
ApiAnswer ApiClient::patch(const std::string &path, const json &body, const std::string &token) {
  return send("PATCH", path, body, token);
}
ApiAnswer ApiClient::del(const std::string &path, const std::string &token) { return send("DELETE", path, nullptr, token); }

ApiAnswer ApiClient::send(const std::string &method, const std::string &path, const json &body,
                          const std::string &token, httplib::Headers headers) {
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  httplib::Request request;
  request.method = method;
  request.path = "/api/v1" + path;
  request.headers = std::move(headers);
  // GET and DELETE pass a null body, so neither a body nor a Content-Type header is sent.
  if (!body.is_null()) {
    request.body = body.dump();
    request.set_header("Content-Type", "application/json");
  }
  ApiAnswer answer;
  auto result = m_client->send(request);
  if (!result) {
    answer.transportError = httplib::to_string(result.error());
    return answer;
  }
  answer.status = result->status;
  answer.headers = result->headers;
  // An empty body becomes null. Parsing with exceptions off turns text that is not JSON into a
  // discarded value instead of throwing.
  answer.body = result->body.empty() ? json(nullptr) : json::parse(result->body, nullptr, false);
  return answer;
}

std::string writeTestConfig(const std::string &folder, const json &overrides) {
  json config{{"kdf_defaults", {{"algorithm", "argon2id13"}, {"opslimit", 1}, {"memlimit", 8388608}}},
              {"rate_limit", {{"window_seconds", 60}, {"per_address", 100000}, {"per_email", 100000}}}};
  // update replaces whole top-level members: overriding rate_limit with {"per_email": 5} drops
  // window_seconds and per_address from this file.
  config.update(overrides);
  const std::string file = folder + "/server-config.json";
  std::ofstream(file) << config.dump(2);
  return file;
}

} // namespace coffermaster::testing
