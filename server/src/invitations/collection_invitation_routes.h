#pragma once
// Invitations into a shared collection for people without an account: list, invite (mailed with
// the link) and withdraw. Only active owners; never the personal collection.

namespace coffermaster::server {

class ApiRoutes;

void registerCollectionInvitationRoutes(ApiRoutes &api);

} // namespace coffermaster::server
