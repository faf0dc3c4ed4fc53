#pragma once
// Replacing a collection's key: the new metadata, a wrapped key for every active member and every
// live item re-sealed, checked against the stored state and applied in the caller's transaction,
// completely or not at all.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "http/api_error.h"

namespace coffermaster::server {

class BodyReader;
class Database;
class ValidationErrors;

struct RotatedMember {
  std::string userId;
  nlohmann::json wrappedKey;
};

struct RotatedItem {
  std::string id;
  std::int64_t expectedRevision = 0;
  nlohmann::json payload;
};

struct KeyRotation {
  std::int64_t currentKeyVersion = 0;
  nlohmann::json metadata;
  std::vector<RotatedMember> members;
  std::vector<RotatedItem> items;
};

/// The request body; faults are collected in `errors` under names such as `items.3.id`.
std::optional<KeyRotation> readKeyRotation(const nlohmann::json &body, ValidationErrors &errors);

/// 409 rotation_set_mismatch or revision_conflict when the request does not match the stored
/// members and live items exactly. The key version is the caller's check.
std::optional<ApiError> checkRotation(Database &db, const std::string &collectionId, const KeyRotation &rotation);

/// Stores everything at key version current + 1, clears needs_key_rotation and drops whatever
/// pending members held, so that their grants are issued afresh at the new version.
void applyRotation(Database &db, const std::string &collectionId, const KeyRotation &rotation,
                   const std::string &userId, std::int64_t revision, std::int64_t nowMillis);

} // namespace coffermaster::server
