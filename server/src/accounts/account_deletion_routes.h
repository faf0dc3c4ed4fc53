#pragma once
// The own account's deletion: `GET /account/deletion-preview` and `DELETE /account`, which needs
// the current authentication hash and a successor for every collection the person owns alone.

namespace coffermaster::server {

class ApiRoutes;

void registerAccountDeletionRoutes(ApiRoutes &api);

} // namespace coffermaster::server
