#include "app/server_app.h"

#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iostream>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <sodium.h>

#include "accounts/account_routes.h"
#include "accounts/setup_routes.h"
#include "app/retention_task.h"
#include "app/server_config.h"
#include "app/server_context.h"
#include "app/server_storage.h"
#include "auth/auth_routes.h"
#include "auth/secret_claim.h"
#include "auth/server_secret.h"
#include "http/api_routes.h"
#include "http/http_server.h"
#include "ratelimit/rate_limiter.h"
#include "sync/sync_routes.h"
#include "accounts/account_deletion_routes.h"
#include "admin/admin_routes.h"
#include "invitations/collection_invitation_routes.h"
#include "invitations/invitation_code_routes.h"
#include "invitations/server_invitation_routes.h"
#include "mail/mail_queue.h"
#include "mail/mailer.h"
#include "sharing/member_routes.h"
#include "sharing/rotation_routes.h"
#include "vault/collection_routes.h"
#include "vault/item_routes.h"
#include "vault/people_routes.h"
#include "storage/shared_database.h"
#include "system/system_routes.h"

namespace coffermaster::server {

namespace fs = std::filesystem;

namespace {

constexpr char kSecretFile[] = "server.secret";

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

void registerApi(ApiRoutes &api) {
  registerSetupRoutes(api);
  registerAuthRoutes(api);
  registerAccountRoutes(api);
  registerSyncRoutes(api);
  registerPeopleRoutes(api);
  registerCollectionRoutes(api);
  registerMemberRoutes(api);
  registerRotationRoutes(api);
  registerCollectionInvitationRoutes(api);
  registerServerInvitationRoutes(api);
  registerInvitationCodeRoutes(api);
  registerAccountDeletionRoutes(api);
  registerAdminRoutes(api);
  registerItemRoutes(api);
}

std::string machineName() {
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

/// A full sync builds an answer of many megabytes. By default the allocator hands such blocks back
/// to the system at once and every request faults them in afresh, which costs more than building
/// the answer; keeping freed memory for the next request (in at most two arenas, so that the
/// request threads do not each hold their own) makes warm full syncs several times faster.
void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

} // namespace

void blockStopSignals() {
  const sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int serve(const ServeOptions &options) {
  ConfigLoad load = loadServerConfig(options.configFile);
  if (!load.config) return startFailure(load.error);
  ServerConfig &config = *load.config;
  // A client that hangs up while its answer is written must end that write, not the server.
  std::signal(SIGPIPE, SIG_IGN);

  keepFreedMemoryForReuse();
  if (sodium_init() < 0) return startFailure("libsodium cannot start");
  std::string why;
  if (!prepareDataFolder(options.dataDir, why)) return startFailure(why);
  auto secret = ServerSecret::loadOrCreate(config.secretFile.value_or(options.dataDir / kSecretFile), why);
  if (!secret) return startFailure(why);

  std::unique_ptr<SharedDatabase> database;
  try {
    database = openServerDatabase({options.databaseUrl ? options.databaseUrl : config.databaseUrl, options.dataDir,
                                   config.databaseConnections});
    if (auto refusal = database->use([&](Database &db) { return claimServerSecret(db, *secret); })) {
      return startFailure(*refusal);
    }
  } catch (const DatabaseError &e) {
    return startFailure(std::string("cannot open the database: ") + e.what());
  }

  std::optional<RetentionTask> retention;
  try {
    retention.emplace(*database, config);
  } catch (const DatabaseError &e) {
    return startFailure(std::string("cannot apply retention: ") + e.what());
  }

  HttpSettings settings{config.allowedOrigins, config.maxBodyBytes, std::nullopt,           config.clients,
                        options.tlsCertificate, options.tlsKey,     config.connectionLimits};
  if (options.webRoot) {
    settings.page = PageFiles::open(*options.webRoot);
    if (!settings.page) return startFailure("no index.html in the web root " + options.webRoot->string());
  }
  HttpServer http(std::move(settings));
  if (!http.valid()) return startFailure("cannot load the TLS certificate or key");
  registerSystemRoutes(http.routes(), config, *database);
  RateLimiter limiter(config.rateLimit);
  const auto mailer = makeMailer(config.mail, options.dataDir);
  MailQueue mailQueue(*mailer);
  ServerContext context{config, *database, *secret, limiter, *mailer, mailQueue};
  ApiRoutes api(http.routes(), context);
  registerApi(api);

  const auto port = http.bind(options.listen);
  if (!port) return startFailure("cannot listen on " + listenUrl(options.listen, http.tls()));
  const ListenAddress bound{options.listen.host, *port};
  // Invitation links must lead where this server is reached; before any request is served.
  if (config.publicUrl.empty()) config.publicUrl = defaultPublicUrl(bound, http.tls(), machineName());
  // One write: std::cerr is unbuffered, and a reader that sees half the line would read half a port.
  std::cerr << "coffermaster-server listening on " + listenUrl(bound, http.tls()) + '\n' << std::flush;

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
