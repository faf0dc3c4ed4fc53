#pragma once
// PUT /favorites and GET /users/lookup: the signed-in user's own record and finding people.

namespace coffermaster::server {

class ApiRoutes;

void registerPeopleRoutes(ApiRoutes &api);

} // namespace coffermaster::server
