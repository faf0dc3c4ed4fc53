#pragma once
// Members of a shared collection: list, add with a wrapped key, change a role, remove or leave,
// grant the key to a pending member, and the caller's pending grants.

namespace coffermaster::server {

class ApiRoutes;

void registerMemberRoutes(ApiRoutes &api);

} // namespace coffermaster::server
