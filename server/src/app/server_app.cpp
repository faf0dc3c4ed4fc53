#include "app/server_app.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <system_error>
#include <thread>

#include "app/server_config.h"
#include "http/http_server.h"
#include "storage/schema.h"
#include "storage/shared_database.h"
#include "system/system_routes.h"

namespace coffermaster::server {

namespace fs = std::filesystem;

namespace {

constexpr char kDatabaseFile[] = "coffermaster.sqlite3";

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

int startFailure(const std::string &why) {
  std::cerr << "coffermaster-server: " << why << '\n';
  return 1;
}

bool prepareDataFolder(const fs::path &folder, std::string &why) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    why = "cannot create the data folder " + folder.string() + ": " + error.message();
    return false;
  }
  // The folder holds the database and, later, the server's secret: only its owner may look in.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  return true;
}

std::string urlHost(const std::string &host) { return host.find(':') != std::string::npos ? '[' + host + ']' : host; }

} // namespace

void blockStopSignals() {
  const sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int serve(const ServeOptions &options) {
  const ConfigLoad load = loadServerConfig(options.configFile);
  if (!load.config) return startFailure(load.error);
  const ServerConfig &config = *load.config;

  std::string why;
  if (!prepareDataFolder(options.dataDir, why)) return startFailure(why);

  std::optional<SharedDatabase> database;
  try {
    Database db = Database::open(options.dataDir / kDatabaseFile);
    migrateSchema(db);
    database.emplace(std::move(db));
  } catch (const DatabaseError &e) {
    return startFailure(std::string("cannot open the database: ") + e.what());
  }

  HttpSettings settings{config.allowedOrigins, config.maxBodyBytes, std::nullopt};
  if (options.webRoot) {
    settings.page = PageFiles::open(*options.webRoot);
    if (!settings.page) return startFailure("no index.html in the web root " + options.webRoot->string());
  }
  HttpServer http(std::move(settings));
  registerSystemRoutes(http.routes(), config, *database);

  const auto port = http.bind(options.listen);
  if (!port) {
    return startFailure("cannot listen on " + urlHost(options.listen.host) + ':' +
                        std::to_string(options.listen.port));
  }
  std::cerr << "coffermaster-server listening on http://" << urlHost(options.listen.host) << ':' << *port
            << std::endl;

  std::thread signalWaiter([&http] {
    const sigset_t set = stopSignals();
    int signal = 0;
    sigwait(&set, &signal);
    http.stop();
  });
  const bool served = http.run();
  // Wake the waiter when serving ended for another reason than a signal.
  pthread_kill(signalWaiter.native_handle(), SIGTERM);
  signalWaiter.join();

  std::cerr << "coffermaster-server stopped" << std::endl;
  return served ? 0 : 1;
}

} // namespace coffermaster::server
