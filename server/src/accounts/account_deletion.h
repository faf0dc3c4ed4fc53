#pragma once
// Deleting an account, own or by an administrator. The preview tells, per collection the person
// belongs to, what happens to it:
//   delete              nobody else can read it (the personal collection, unshared ones): it goes
//                       with its items
//   successor_required  shared, and the person is its only active owner: another active member
//                       (`candidates`) must become owner
//   leave               the person merely leaves
// The deletion then applies exactly that in one transaction. Wherever the person could read, the
// collection needs a new key afterwards.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "http/api_error.h"

namespace coffermaster::server {

class Database;
class ValidationErrors;

struct Candidate {
  std::string userId;
  std::string name;
};

struct CollectionFate {
  std::string collectionId;
  std::string outcome; ///< delete, successor_required or leave
  std::int64_t itemCount = 0;
  std::optional<std::string> requesterRole;
  std::vector<Candidate> candidates;
};

struct DeletionPreview {
  std::string userId;
  std::string name;
  std::string email;
  bool isLastAdmin = false;
  std::vector<CollectionFate> collections;

  nlohmann::json toJson() const;
};

struct Successor {
  std::string collectionId;
  std::string userId;
};

/// Nothing when there is no such account. `requesterId` fills `requester_role`.
std::optional<DeletionPreview> deletionPreview(Database &db, const std::string &userId, const std::string &requesterId);
/// `successors`: a list of {collection_id, user_id}; absent means none.
std::optional<std::vector<Successor>> readSuccessors(const nlohmann::json &body, ValidationErrors &errors);
/// last_admin, successor_required or invalid_successor (422), before anything is written.
std::optional<ApiError> checkDeletion(const DeletionPreview &preview, const std::vector<Successor> &successors);
/// Inside the caller's transaction, after checkDeletion.
void deleteAccount(Database &db, const DeletionPreview &preview, const std::vector<Successor> &successors,
                   std::int64_t revision, std::int64_t nowMillis);

} // namespace coffermaster::server
