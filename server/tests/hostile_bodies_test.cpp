// Request bodies an attacker sends without an account (and some with one) against the real
// server: large bodies, deeply nested JSON, bodies of other media types, and bodies past the rate
// limit. None of them may cost the server more than a small, fixed amount of memory.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "api_client.h"
#include "raw_connection.h"
#include "sharing_fixture.h"
#include "suite_server.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

// Binary megabyte, 1048576 bytes; 30 * kMegabyte equals the 31457280 announced in the
// Content-Length tests.
constexpr std::size_t kMegabyte = 1024 * 1024;
constexpr char kLocal[] = "127.0.0.1";

// Built once on first call. The invitation route uses 43 'A' characters, the length of a mailed
// invitation token. The first four entries are the routes the chunked streams hit.
const std::vector<std::string> &publicBodyRoutes() {
  static const std::vector<std::string> routes{
      "/auth/prelogin",   "/auth/login",          "/auth/recovery/start",           "/auth/recovery/complete",
      "/setup",           "/invitation-codes",    "/invitation-codes/verify",
      "/invitations/" + std::string(43, 'A') + "/accept"};
  return routes;
}

// nested(3) is "[[[]]]": 2 * depth bytes, so nested(8000) is a 16000-byte body and nested(4 *
// kMegabyte) is 8 MiB.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

/// Sends `total` bytes of a JSON array as chunked transfer coding; how much the server took
/// before it stopped reading and closed.
std::size_t streamChunked(int port, const std::string &path, std::size_t total) {
  // No Content-Length and no end chunk is ever sent, so only the server can end the body, by
  // closing the connection.
  RawConnection connection(kLocal, port);
  connection.send("POST /api/v1" + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                  "Transfer-Encoding: chunked\r\n\r\n");
  std::string piece = "[";
  while (piece.size() < 65536) piece += "0,";
  std::size_t sent = 0;
  while (sent < total) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    // A failed send means the server stopped reading, which ends the stream early.
    if (!connection.send(size + piece + "\r\n")) break;
    // Only payload bytes are counted, not size lines or CRLFs, so the result is a multiple of
    // 65537 no larger than total plus one piece.
    sent += piece.size();
  }
  return sent;
}

class HostileBodies : public ::testing::Test {
protected:
  // One server serves every test in the suite, so state such as the administrator set up in one
  // test stays for the next.
  static void SetUpTestSuite() { s_server = std::make_unique<SuiteServer>(); }
  static void TearDownTestSuite() { s_server.reset(); }
  static int port() { return s_server->process.port(); }

  static inline std::unique_ptr<SuiteServer> s_server;
};

TEST_F(HostileBodies, LargeAndDeepBodiesAreRefusedWithoutCostingMemory) {
  // A cheap request first makes sure the server is up before its resident memory is taken as the
  // baseline.
  ASSERT_EQ(s_server->api.get("/setup/status").status, 200);
  const std::size_t before = s_server->process.residentBytes();

  // 30 MB announced: refused by its length, before a byte of it is read.
  for (const std::string &route : publicBodyRoutes()) {
    RawConnection connection(kLocal, port());
    // Only the headers are sent; the 413 must come from the announced length alone, for every
    // public route.
    const auto answer = connection.exchange("POST /api/v1" + route + " HTTP/1.1\r\nHost: x\r\n"
                                            "Content-Type: application/json\r\nContent-Length: 31457280\r\n\r\n");
    EXPECT_EQ(answer.status, 413) << route << ' ' << answer.head;
    EXPECT_NE(answer.body.find("payload_too_large"), std::string::npos) << route;
  }

  // 30 MB without a length, four at once: the server stops reading at the route's limit.
  std::vector<std::size_t> taken(4);
  std::vector<std::thread> senders;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    senders.emplace_back([&, i] { taken[i] = streamChunked(port(), publicBodyRoutes()[i], 30 * kMegabyte); });
  }
  for (auto &sender : senders) sender.join();
  // Every stream must have been cut off before all 30 MB went through.
  for (const std::size_t bytes : taken) EXPECT_LT(bytes, 30 * kMegabyte);

  // Nested arrays within the size limit: refused at the nesting limit.
  RawConnection connection(kLocal, port());
  // 16000 bytes is small enough to pass the size limit, so the 400 must come from the nesting
  // depth.
  const auto refused = connection.exchange(httpRequest("POST", "/api/v1/auth/login", nested(8000)));
  EXPECT_EQ(refused.status, 400) << refused.head;
  EXPECT_NE(refused.body.find("nested too deeply"), std::string::npos) << refused.body;

  const std::size_t after = s_server->process.residentBytes();
  // One 48 MB bound covers the announced bodies, the four streams and the deep body together.
  EXPECT_LT(after, before + 48 * kMegabyte) << "resident memory grew from " << before << " to " << after;
}

TEST_F(HostileBodies, SignedInRoutesLimitNestingToo) {
  Person admin = personNamed("Nadia");
  setUpAdministrator(s_server->api, admin);
  const std::size_t before = s_server->process.residentBytes();
  RawConnection connection(kLocal, port());
  const auto refused = connection.exchange(
      httpRequest("POST", "/api/v1/collections", nested(4 * kMegabyte), "Authorization: Bearer " + admin.token + "\r\n"));
  EXPECT_EQ(refused.status, 400) << refused.head;
  EXPECT_NE(refused.body.find("nested too deeply"), std::string::npos) << refused.body;
  EXPECT_LT(s_server->process.residentBytes(), before + 48 * kMegabyte);

  const json shallow{{"a", {{"b", {{"c", json::array({json::array({1})})}}}}}};
  // This body's nesting stays within the limit, so it is parsed and then refused as unprocessable
  // content with 422, not 400.
  EXPECT_EQ(s_server->api.post("/collections", shallow, admin.token).status, 422) << "a body within the limit is read";
}

TEST_F(HostileBodies, OnlyJsonBodiesAreAccepted) {
  const std::string body = R"({"email": "ida@example.test"})";
  // A valid JSON body sent under any of these media types is refused with 415.
  for (const std::string type : {"text/plain", "application/x-www-form-urlencoded", "multipart/form-data; boundary=x"}) {
    RawConnection connection(kLocal, port());
    const auto answer = connection.exchange("POST /api/v1/auth/prelogin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                            "Content-Type: " + type + "\r\nContent-Length: " +
                                            std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(answer.status, 415) << type;
    EXPECT_NE(answer.body.find("unsupported_media_type"), std::string::npos) << type;
  }
  // The media type matches case-insensitively and may carry parameters such as charset.
  for (const std::string type : {"application/json", "Application/JSON; charset=utf-8"}) {
    RawConnection connection(kLocal, port());
    const auto accepted = connection.exchange("POST /api/v1/auth/prelogin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                              "Content-Type: " + type + "\r\nContent-Length: " +
                                              std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(accepted.status, 200) << type << ' ' << accepted.body;
  }
}

TEST(HostileBodiesRateLimit, TheAddressLimitComesBeforeTheBodyIsRead) {
  // With per_address 2, the two prelogins below use up this address's allowance for the 600-second
  // window.
  SuiteServer server(json{{"rate_limit", {{"window_seconds", 600}, {"per_address", 2}, {"per_email", 100}}}});
  for (int i = 0; i < 2; ++i) ASSERT_EQ(server.api.post("/auth/prelogin", {{"email", "jo@example.test"}}).status, 200);
  RawConnection deep(kLocal, server.process.port());
  // A 16000-byte deep body gets 429, not 400: the address limit is checked before the body is
  // parsed.
  EXPECT_EQ(deep.exchange(httpRequest("POST", "/api/v1/auth/prelogin", nested(8000))).status, 429);
  RawConnection large(kLocal, server.process.port());
  // The 30 MB announcement also gets 429 rather than 413, so the limit comes before the length
  // check as well.
  EXPECT_EQ(large.exchange("POST /api/v1/auth/prelogin HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                           "Content-Length: 31457280\r\n\r\n")
                .status,
            429);
}

} // namespace
} // namespace coffermaster::server
