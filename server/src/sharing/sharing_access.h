#pragma once
// Who may manage the sharing of a collection: an active owner, and never of a personal one.
//
//   Membership mine;
//   if (auto refusal = ownerOfShared(db, collectionId, request.me().userId, mine)) return *refusal;

#include <optional>
#include <string>

#include "http/api_error.h"
#include "vault/collection_store.h"

namespace coffermaster::server {

class Database;

/// Refuses strangers (404 not_found), anyone but an active owner (403 forbidden) and the
/// personal collection (409 personal_collection); fills `mine` otherwise.
std::optional<ApiError> ownerOfShared(Database &db, const std::string &collectionId, const std::string &userId,
                                      Membership &mine);

ApiError personalCollection();
ApiError lastOwner();

} // namespace coffermaster::server
