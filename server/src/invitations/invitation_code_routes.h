#pragma once
// Invitation codes: `POST /invitation-codes` mails a 6-digit code, valid 15 minutes, to an
// address with an open invitation, and answers the same whether or not there is one; a new
// request replaces the previous code. `POST /invitation-codes/verify` answers a token of the
// invitation for the right code; a few wrong tries end the code, and a few more wrong tries in
// all (across codes) end the invitation's use of codes. Both count against the
// `invitation_code` rate limit per client address and per e-mail address.

namespace coffermaster::server {

class ApiRoutes;

void registerInvitationCodeRoutes(ApiRoutes &api);

} // namespace coffermaster::server
