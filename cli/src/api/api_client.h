#pragma once
// The server's API as this program uses it: JSON under <server>/api/v1, the bearer token, the
// client headers, and every failing answer turned into one ApiError with the server's code.
//
//   ApiClient api(server, token);
//   nlohmann::json changes = api.sync(0);   // throws ApiError, or NetworkError when nothing answered

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "api/http_client.h"

namespace coffermaster::cli {

class ApiError : public std::runtime_error {
public:
  ApiError(std::string code, int status, const std::string &message, std::optional<long> retryAfter);
  const std::string &code() const noexcept { return m_code; }
  int status() const noexcept { return m_status; }
  std::optional<long> retryAfter() const noexcept { return m_retryAfter; }

private:
  std::string m_code;
  int m_status;
  std::optional<long> m_retryAfter;
};

/// The version and platform this program announces; the server can refuse versions it no longer serves.
inline constexpr const char *kClientPlatform = "cli";

class ApiClient {
public:
  /// `server` is a normalised origin such as https://vault.example.org (see server_address.h).
  explicit ApiClient(const std::string &server, std::string token = {});

  void setToken(std::string token) { m_token = std::move(token); }

  nlohmann::json prelogin(const std::string &email);
  nlohmann::json login(const std::string &email, const std::string &authHash, const std::string &deviceName);
  void logout();
  nlohmann::json account();
  /// Everything changed since the revision; 0 asks for everything.
  nlohmann::json sync(std::int64_t since);

private:
  nlohmann::json request(const std::string &method, const std::string &path, const std::optional<nlohmann::json> &body,
                         bool authenticated);

  std::string m_token;
  HttpClient m_http;
};

} // namespace coffermaster::cli
