#pragma once
// Memberships as owners change them: add, change a role, remove (or leave) and grant the key to
// a pending member. Every change stamps the collection with the change's revision, so that every
// member's next sync carries the new member list. Callers hold a transaction.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

class Database;

struct MembershipChange {
  std::int64_t revision = 0;
  std::int64_t nowMillis = 0;
};

/// Makes the user an active member holding `wrappedKey` for the collection's current key version.
void addActiveMember(Database &db, const std::string &collectionId, const std::string &userId, const std::string &role,
                     const nlohmann::json &wrappedKey, const MembershipChange &change);
/// Makes the user a pending member without a key; an owner's client grants it later.
void addPendingMember(Database &db, const std::string &collectionId, const std::string &userId, const std::string &role,
                      const MembershipChange &change);
void setMemberRole(Database &db, const std::string &collectionId, const std::string &userId, const std::string &role,
                   const MembershipChange &change);
/// Removes the membership and records the loss for the user's sync. A member who held a key of
/// the collection could read it, so the collection then needs a new key.
void removeMember(Database &db, const std::string &collectionId, const std::string &userId,
                  const MembershipChange &change);
/// Stores the pending member's key for the current version and activates the member.
void grantMember(Database &db, const std::string &collectionId, const std::string &userId,
                 const nlohmann::json &wrappedKey, const MembershipChange &change);

/// Active owners of the collection.
std::int64_t activeOwnerCount(Database &db, const std::string &collectionId);
/// Raises the collection's revision after a change of its memberships or keys.
void touchCollection(Database &db, const std::string &collectionId, const MembershipChange &change);

} // namespace coffermaster::server
