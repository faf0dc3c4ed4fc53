// HTTPS with an operator's certificate.
#include <gtest/gtest.h>

#include <cstdlib>

#include <httplib.h>

#include "server_process.h"
#include "temp_dir.h"

namespace coffermaster::server {
namespace {

using coffermaster::testing::ServerProcess;
using coffermaster::testing::TempDir;

// Generates a throwaway self-signed P-256 certificate and key with the openssl command line and
// starts a server process with them. It then checks that the health endpoint answers 200 over
// HTTPS and that a plain HTTP client on the same port never gets a 200. A second test expects
// constructing ServerProcess to throw std::runtime_error when the certificate and key paths cannot
// be read.
TEST(Tls, ServesTheApiOverHttpsWithTheGivenCertificate) {
  TempDir dir;
  const std::string cert = (dir.path() / "cert.pem").string();
  const std::string key = (dir.path() / "key.pem").string();
  const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
                              "-subj /CN=127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
  // std::system returns the shell's status, so any nonzero value stops the test before a server
  // starts; that includes openssl being absent.
  ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a test certificate";

  ServerProcess server({"--data", (dir.path() / "var").string(), "--tls-cert", cert, "--tls-key", key});
  EXPECT_NE(server.output().find("listening on https://"), std::string::npos) << server.output();
  httplib::SSLClient client(server.host(), server.port());
  client.set_ca_cert_path(cert.c_str());
  client.enable_server_certificate_verification(false); // the name check needs a host name, not an address
  auto health = client.Get("/api/v1/health");
  ASSERT_TRUE(health) << httplib::to_string(health.error());
  EXPECT_EQ(health->status, 200);

  httplib::Client plain(server.host(), server.port());
  auto refused = plain.Get("/api/v1/health");
  // The check passes on two outcomes: the plaintext request gets no answer at all, or it gets an
  // answer whose status is not 200.
  EXPECT_TRUE(!refused || refused->status != 200);
}

TEST(Tls, RefusesToStartWithAnUnreadableCertificate) {
  TempDir dir;
  EXPECT_THROW(ServerProcess({"--data", (dir.path() / "var").string(), "--tls-cert", "/nonexistent/cert.pem",
                              "--tls-key", "/nonexistent/key.pem"}),
               std::runtime_error);
}

} // namespace
} // namespace coffermaster::server
