#pragma once
// GET /api/v1/health and GET /api/v1/meta: what a client asks before it knows anything else.

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace coffermaster::server {

class SharedDatabase;
struct ServerConfig;

/// The body of /meta: server and interface versions, release notes and client version policy.
nlohmann::json metaDocument(const ServerConfig &config);

void registerSystemRoutes(httplib::Server &server, const ServerConfig &config, SharedDatabase &database);

} // namespace coffermaster::server
