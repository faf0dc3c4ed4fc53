/*
 * ownerOfShared refuses in a fixed order (bad id or no membership, then not a manager, then a
 * personal collection), and the two builders return fixed 409 errors.
 */
#include "sharing/sharing_access.h"

#include "validation/wire_forms.h"
#include "vault/vault_errors.h"

namespace coffermaster::server {

std::optional<ApiError> ownerOfShared(Database &db, const std::string &collectionId, const std::string &userId,
                                      Membership &mine) {
  const auto found = isLowercaseUuid(collectionId) ? findMembership(db, collectionId, userId) : std::nullopt;
  if (!found) return vaultNotFound();
  if (!found->canManage()) return forbidden();
  if (found->personal) return personalCollection();
  // On any refusal `mine` is left as it was.
  mine = *found;
  return std::nullopt;
}

ApiError personalCollection() {
  return ApiError{409, "personal_collection", "The personal collection cannot be shared or left.", nullptr};
}

ApiError lastOwner() {
  return ApiError{409, "last_owner", "A collection needs at least one owner.", nullptr};
}

} // namespace coffermaster::server
