#pragma once
// POST /collections/{id}/rotate-key: an active owner replaces the collection's key.

namespace coffermaster::server {

class ApiRoutes;

void registerRotationRoutes(ApiRoutes &api);

} // namespace coffermaster::server
