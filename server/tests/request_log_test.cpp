#include <gtest/gtest.h>

#include <regex>

#include "http/request_log.h"

namespace coffermaster::server {
namespace {

TEST(RequestLog, MasksInvitationTokensInPaths) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/api/v1/meta", "/api/v1/meta"},
      {"/einladung/abcDEF123", "/einladung/…"},
      {"/einladung/", "/einladung/"},
      {"/api/v1/invitations/tok3n", "/api/v1/invitations/…"},
      {"/api/v1/invitations/tok3n/accept", "/api/v1/invitations/…/accept"},
      {"/api/v1/invitation-codes/verify", "/api/v1/invitation-codes/verify"},
  };
  for (const auto &[path, expected] : cases) EXPECT_EQ(redactPath(path), expected) << path;
}

TEST(RequestLog, LineHasTimeAddressMethodPathAndStatus) {
  const auto line = requestLogLine("127.0.0.1", "GET", "/einladung/secret", 200);
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ 127\.0\.0\.1 GET /einladung/… 200)")))
      << line;
}

} // namespace
} // namespace coffermaster::server
