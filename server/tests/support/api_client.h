#pragma once
// JSON requests against a test server, with the answer kept whole for assertions:
//
//   ApiClient api(server.host(), server.port());
//   auto answer = api.post("/auth/login", body);
//   ASSERT_EQ(answer.status, 200) << answer;

#include <memory>
#include <ostream>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace coffermaster::testing {

struct ApiAnswer {
  int status = 0; ///< 0 when no answer arrived
  nlohmann::json body;
  httplib::Headers headers;
  std::string transportError;

  /// error.code of an error envelope, or "".
  std::string code() const;
};
std::ostream &operator<<(std::ostream &out, const ApiAnswer &answer);

class ApiClient {
public:
  ApiClient(const std::string &host, int port);

  ApiAnswer get(const std::string &path, const std::string &token = {});
  ApiAnswer post(const std::string &path, const nlohmann::json &body, const std::string &token = {});
  ApiAnswer put(const std::string &path, const nlohmann::json &body, const std::string &token = {});
  ApiAnswer patch(const std::string &path, const nlohmann::json &body, const std::string &token = {});
  ApiAnswer del(const std::string &path, const std::string &token = {});
  /// Any request with extra headers; `body` null sends none.
  ApiAnswer send(const std::string &method, const std::string &path, const nlohmann::json &body,
                 const std::string &token, httplib::Headers headers = {});

private:
  std::unique_ptr<httplib::Client> m_client;
};

/// A --config file in `folder` with the fast key derivation of tests and the given members.
std::string writeTestConfig(const std::string &folder, const nlohmann::json &overrides = nlohmann::json::object());

} // namespace coffermaster::testing
