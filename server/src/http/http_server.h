#pragma once
// The HTTP front of the server: cross-origin rules for the shell's page, one log line per
// request, the error envelope for every failure the routes do not answer themselves, the page
// for every non-API GET, and a clean stop.
//
//   HttpServer http(settings);
//   registerSystemRoutes(http.routes(), config, database);
//   int port = http.bind(options.listen);   // after all routes are registered
//   http.run();                              // until stop()

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/server_config.h"
#include "cli/serve_options.h"
#include "web/page_files.h"

namespace httplib {
class Server;
}

namespace coffermaster::server {

struct HttpSettings {
  std::vector<std::string> allowedOrigins; ///< origins whose pages may call the API
  std::size_t maxBodyBytes = 0;
  std::optional<PageFiles> page;
  std::map<std::string, ClientVersions> clientPolicy; ///< clients below min_version get 426
  std::optional<std::filesystem::path> tlsCertificate; ///< with tlsKey: serve HTTPS
  std::optional<std::filesystem::path> tlsKey;
  ConnectionLimits connectionLimits;
};

class HttpServer {
public:
  explicit HttpServer(HttpSettings settings);
  ~HttpServer();
  HttpServer(const HttpServer &) = delete;
  HttpServer &operator=(const HttpServer &) = delete;

  /// Where API modules register their handlers, before bind().
  httplib::Server &routes();

  /// Adds the page fallback and binds; the bound port, or nullopt when the address is taken.
  std::optional<int> bind(const ListenAddress &address);
  /// Serves until stop(); false when serving failed.
  bool run();
  /// Safe from any thread, also before run() has begun to listen (the stop then waits for it).
  void stop();
  /// False when the TLS certificate or key could not be loaded.
  bool valid() const;
  bool tls() const { return m_settings.tlsCertificate.has_value(); }

  bool isAllowedOrigin(const std::string &origin) const;

private:
  void installCrossOriginRules();
  void installErrorHandling();
  void installPageRoute();
  void installBodyRules();

  HttpSettings m_settings;
  std::unique_ptr<httplib::Server> m_server;
  std::atomic<bool> m_finished = false;
};

} // namespace coffermaster::server
