#pragma once
// The signed-in user's own account: GET /account, PATCH /account, PUT /account/password.

namespace coffermaster::server {

class ApiRoutes;

void registerAccountRoutes(ApiRoutes &api);

} // namespace coffermaster::server
