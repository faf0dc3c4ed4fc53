#pragma once
// Joining the server by invitation, without a session: the preview of an invitation, the
// account created from it, and invitation codes (a 6-digit code mailed to the invited address
// stands in for the link).

namespace coffermaster::server {

class ApiRoutes;

void registerServerInvitationRoutes(ApiRoutes &api);

} // namespace coffermaster::server
