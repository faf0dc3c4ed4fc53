/*
 * Builds the ApiError values the vault routes share: 404 and 403 without details, and two 409
 * conflicts whose details carry what the client needs to try again.
 */
#include "vault/vault_errors.h"

namespace coffermaster::server {

ApiError vaultNotFound() { return ApiError{404, "not_found", "Not found.", nullptr}; }

ApiError forbidden() { return ApiError{403, "forbidden", "You may not change this.", nullptr}; }

// details.current_key_version tells the client which key version the collection now expects.
ApiError keyVersionMismatch(std::int64_t currentKeyVersion) {
  return ApiError{409, "key_version_mismatch", "The collection has a newer key.",
                  {{"current_key_version", currentKeyVersion}}};
}

// `current` is moved into the details; people_routes passes the stored favourites record, or null
// when none exists.
ApiError revisionConflict(nlohmann::json current) {
  return ApiError{409, "revision_conflict", "This was changed in the meantime.", {{"current", std::move(current)}}};
}

} // namespace coffermaster::server
