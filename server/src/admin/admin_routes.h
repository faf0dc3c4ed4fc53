#pragma once
// Administration, for accounts with the role admin only (403 forbidden otherwise): the list of
// accounts with their open invitations, role changes, account deletion with its preview, and
// withdrawing invitations. The last administrator stays (`last_admin`), and nobody changes their
// own role (`self_role_change`).

namespace coffermaster::server {

class ApiRoutes;

void registerAdminRoutes(ApiRoutes &api);

} // namespace coffermaster::server
