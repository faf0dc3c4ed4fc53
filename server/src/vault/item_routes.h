#pragma once
// Items: create in a collection, read, update, delete (to a tombstone), restore, move.

namespace coffermaster::server {

class ApiRoutes;

void registerItemRoutes(ApiRoutes &api);

} // namespace coffermaster::server
