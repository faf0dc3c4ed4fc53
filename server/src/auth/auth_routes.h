#pragma once
// Sign-in and recovery: POST /auth/prelogin, /auth/login, /auth/logout, /auth/recovery/start
// and /auth/recovery/complete.

namespace coffermaster::server {

class ApiRoutes;

void registerAuthRoutes(ApiRoutes &api);

} // namespace coffermaster::server
