#pragma once
// The refusals that every vault endpoint shares.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "http/api_error.h"

namespace coffermaster::server {

/// Unknown, or not visible to the caller: the two are not told apart.
ApiError vaultNotFound();
/// A reader (or pending member) tried to change something.
ApiError forbidden();
ApiError keyVersionMismatch(std::int64_t currentKeyVersion);
/// details.current carries the server's current record, or null.
ApiError revisionConflict(nlohmann::json current);

} // namespace coffermaster::server
