#pragma once
// GET /setup/status and POST /setup: the first account, which becomes the administrator.

namespace coffermaster::server {

class ApiRoutes;

void registerSetupRoutes(ApiRoutes &api);

} // namespace coffermaster::server
