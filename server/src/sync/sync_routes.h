#pragma once
// GET /sync?since=<revision>.

namespace coffermaster::server {

class ApiRoutes;

void registerSyncRoutes(ApiRoutes &api);

} // namespace coffermaster::server
