#pragma once
// Invitations to the server for people without an account, each into one collection with a role.
// Tokens are 32 random bytes in unpadded base64url; the database keeps only their keyed hash.
// Callers hold the database and, for changes, a transaction.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

class Database;
class ServerSecret;

inline constexpr std::int64_t kInvitationValidMillis = 7LL * 24 * 60 * 60 * 1000;
/// Wrong invitation codes an invitation takes, across all codes mailed for it; after them codes
/// no longer lead to it (its link still does) and only a new invitation from an owner helps.
inline constexpr std::int64_t kWrongCodesPerInvitation = 8;

struct Invitation {
  std::string id;
  std::string email;
  std::optional<std::string> name;
  std::optional<std::string> inviterName;
  /// pending, used or revoked; also revoked when the inviter no longer owns the collection
  /// actively or the collection is gone
  std::string status;
  std::int64_t createdAt = 0;
  std::int64_t expiresAt = 0;

  /// pending, expired, used or revoked, as clients read it.
  std::string state(std::int64_t nowMillis) const;
  bool open(std::int64_t nowMillis) const { return state(nowMillis) == "pending"; }
  /// {id, email, name, status, created_at, expires_at}
  nlohmann::json toJson(std::int64_t nowMillis) const;
};

struct NewInvitation {
  std::string email;
  std::optional<std::string> name;
  std::string inviterId;
  std::string collectionId;
  std::string role;
};

struct IssuedInvitation {
  std::string id;
  std::string token; ///< handed to the mail, never stored
};

/// Creates the invitation; an earlier open invitation of the same address into the same
/// collection is replaced.
IssuedInvitation createInvitation(Database &db, const ServerSecret &secret, const NewInvitation &invitation,
                                  std::int64_t nowMillis);
/// A further token for the invitation (what a correct invitation code hands out).
std::string addInvitationToken(Database &db, const ServerSecret &secret, const std::string &invitationId);
std::optional<Invitation> findInvitationByToken(Database &db, const ServerSecret &secret, const std::string &token);
std::optional<Invitation> findInvitation(Database &db, const std::string &invitationId);
/// The newest open invitation of the address that invitation codes may still lead to.
std::optional<Invitation> newestOpenInvitation(Database &db, const std::string &email, std::int64_t nowMillis);
/// One wrong invitation code for the address: counted on each of its open invitations.
void countWrongInvitationCode(Database &db, const std::string &email, std::int64_t nowMillis);

/// Invitations into the collection: {id, email, name, role, status, expires_at, created_at}.
nlohmann::json collectionInvitations(Database &db, const std::string &collectionId, std::int64_t nowMillis);
/// Withdraws the invitation from the collection; an invitation left without a collection is
/// revoked. False when it was not an invitation into this collection.
bool withdrawInvitation(Database &db, const std::string &collectionId, const std::string &invitationId);
/// Revokes the invitation altogether; false when there is none with this id.
bool revokeInvitation(Database &db, const std::string &invitationId);
/// Every invitation that is not revoked: {id, email, status, created_at}.
nlohmann::json allInvitations(Database &db, std::int64_t nowMillis);

/// Marks every open invitation of the address used and makes the new user a pending member of
/// each collection they name whose inviter still owns it.
void consumeInvitations(Database &db, const std::string &email, const std::string &userId, std::int64_t revision,
                        std::int64_t nowMillis);

} // namespace coffermaster::server
