/*
 * Registers /api/v1/meta, whose body is built once from configuration at registration, and
 * /api/v1/health, which probes the database on every request and answers 200 or 503.
 */
#include "system/system_routes.h"

#include <httplib.h>

#include "app/server_config.h"
#include "http/api_error.h"
#include "server_version.h"
#include "storage/shared_database.h"

namespace coffermaster::server {

using nlohmann::json;

json metaDocument(const ServerConfig &config) {
  json clients = json::object();
  for (const auto &[platform, versions] : config.clients) {
    clients[platform] = {{"latest_version", versions.latestVersion}, {"min_version", versions.minVersion}};
  }
  // release_notes_url is written as null when configuration has none, so the member is always
  // present.
  return {
      {"server_version", kServerVersion},
      {"api_version", kApiVersion},
      {"release_notes_url", config.releaseNotesUrl ? json(*config.releaseNotesUrl) : json(nullptr)},
      {"clients", std::move(clients)},
  };
}

void registerSystemRoutes(httplib::Server &server, const ServerConfig &config, SharedDatabase &database) {
  // The document is captured by value, so each request replies with the same prebuilt JSON.
  server.Get("/api/v1/meta", [meta = metaDocument(config)](const httplib::Request &, httplib::Response &res) {
    replyJson(res, 200, meta);
  });

  server.Get("/api/v1/health", [&database](const httplib::Request &, httplib::Response &res) {
    bool databaseAnswers = false;
    try {
      // The probe counts as answering when the count query yields a row. A DatabaseError from
      // preparing or stepping is caught below and reported as failure; other exceptions are not
      // caught here.
      databaseAnswers = database.use([](Database &db) {
        auto probe = db.prepare("SELECT count(*) FROM server_settings");
        return probe.step();
      });
    } catch (const DatabaseError &) {
      databaseAnswers = false;
    }
    if (databaseAnswers) {
      replyJson(res, 200, {{"status", "ok"}, {"database", "ok"}, {"server_version", kServerVersion}});
      return;
    }
    replyError(res, ApiError{503, "service_unavailable", "The database does not answer.",
                             {{"status", "degraded"}, {"database", "failed"}}});
  });
}

} // namespace coffermaster::server
