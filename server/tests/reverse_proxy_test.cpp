// The documented set-up of two server processes behind nginx on one PostgreSQL database
// (docs/examples/two-processes), run as written with this test's ports, database, secret and
// certificate put in: clients reach both processes through the proxy, and keep working when one
// process stops.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <httplib.h>

#include "api_client.h"
#include "server_process.h"
#include "temp_dir.h"
#include "test_database.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kExample = fs::path(COFFERMASTER_SOURCE_DIR) / "docs/examples/two-processes";

std::string readFile(const fs::path &file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("the example no longer holds " + from);
  return text.replace(at, from.size(), to);
}

/// A port nobody listens on now (the system picks it; nginx binds it right after).
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

/// nginx in the foreground with a main configuration around the example, in `folder`.
class Nginx {
public:
  Nginx(const fs::path &folder, const std::string &site, int port) : m_port(port) {
    std::ofstream(folder / "site.conf") << site;
    std::ofstream(folder / "nginx.conf") << "worker_processes 1;\npid " << (folder / "nginx.pid").string()
                                         << ";\nerror_log " << (folder / "error.log").string()
                                         << ";\nevents {}\nhttp {\n  access_log off;\n"
                                         << "  client_body_temp_path " << (folder / "body").string() << ";\n"
                                         << "  proxy_temp_path " << (folder / "proxy").string() << ";\n"
                                         << "  include " << (folder / "site.conf").string() << ";\n}\n";
    m_pid = fork();
    if (m_pid == 0) {
      execlp("nginx", "nginx", "-p", folder.c_str(), "-c", (folder / "nginx.conf").c_str(), "-g", "daemon off;",
             nullptr);
      _exit(127);
    }
    // Ready when it accepts connections; it has failed when it exits first.
    for (;;) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        throw std::runtime_error("nginx did not start:\n" + readFile(folder / "error.log"));
      }
      httplib::SSLClient probe("127.0.0.1", m_port);
      probe.enable_server_certificate_verification(false);
      if (probe.Get("/api/v1/meta")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~Nginx() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  Nginx(const Nginx &) = delete;
  Nginx &operator=(const Nginx &) = delete;

private:
  pid_t m_pid = -1;
  int m_port;
};

TEST(ReverseProxy, TwoProcessesBehindNginxServeOneVaultAndOutliveEachOther) {
  if (!onPostgres()) GTEST_SKIP() << "two processes share one database on PostgreSQL only";
  TempDir dir;
  const std::string cert = (dir.path() / "cert.pem").string();
  const std::string key = (dir.path() / "key.pem").string();
  const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
                              "-subj /CN=127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a test certificate";

  // The servers' configuration as documented, on this test's database and secret.
  json config = json::parse(readFile(kExample / "server.json"));
  config["database"] = testDatabaseUrl(dir.path() / "var");
  config["secret_file"] = (dir.path() / "server.secret").string();
  config["kdf_defaults"] = {{"algorithm", "argon2id13"}, {"opslimit", 1}, {"memlimit", 8388608}};
  std::ofstream(dir.path() / "server.json") << config.dump();
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (const char *name : {"a", "b"}) {
    servers.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
        "--data", (dir.path() / name).string(), "--config", (dir.path() / "server.json").string(),
        "--database", config["database"].get<std::string>()}));
  }

  const int port = freePort();
  std::string site = readFile(kExample / "nginx.conf");
  site = replaced(site, "127.0.0.1:8701", "127.0.0.1:" + std::to_string(servers[0]->port()));
  site = replaced(site, "127.0.0.1:8702", "127.0.0.1:" + std::to_string(servers[1]->port()));
  site = replaced(site, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(port) + " ssl;");
  site = replaced(site, "/etc/coffermaster/tls/fullchain.pem", cert);
  site = replaced(site, "/etc/coffermaster/tls/privkey.pem", key);
  Nginx proxy(dir.path(), site, port);

  const auto call = [&](const std::string &method, const std::string &path, const json &body,
                        const std::string &token) {
    httplib::SSLClient client("127.0.0.1", port);
    client.enable_server_certificate_verification(false); // the test's own certificate for an address
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto result = method == "GET" ? client.Get(("/api/v1" + path).c_str(), headers)
                                  : client.Post(("/api/v1" + path).c_str(), headers, body.dump(), "application/json");
    if (!result) return std::pair(0, json());
    return std::pair(result->status, json::parse(result->body, nullptr, false));
  };

  const TestIdentity alice = TestIdentity::create("Alice", "alice@example.test", "alice password");
  const auto [setupStatus, setup] = call("POST", "/setup", alice.setupBundle(), "");
  ASSERT_EQ(setupStatus, 201) << setup;
  const std::string token = setup["token"];
  const std::string collection = alice.personalCollectionId;
  std::set<std::string> written;
  const auto write = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const std::string id = newUuid();
      const auto [status, item] =
          call("POST", "/collections/" + collection + "/items",
               {{"id", id}, {"key_version", 1},
                {"encrypted_payload", seal(alice.personalCollectionKey, "entry", itemLabel(id, collection))}},
               token);
      ASSERT_EQ(status, 201) << item;
      written.insert(id);
    }
  };
  write(8);
  for (const auto &server : servers) {
    EXPECT_NE(server->output().find("POST /api/v1/collections/"), std::string::npos)
        << "the proxy hands requests to both processes";
  }

  servers[0]->stop(SIGTERM);
  write(4);
  const auto [syncStatus, all] = call("GET", "/sync?since=0", nullptr, token);
  ASSERT_EQ(syncStatus, 200) << all;
  std::set<std::string> stored;
  for (const auto &item : all["items"]) stored.insert(item["id"].get<std::string>());
  EXPECT_EQ(stored, written);
}

} // namespace
} // namespace coffermaster::server
