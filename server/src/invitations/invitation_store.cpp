/*
 * Keeps invitations in three tables. invitations holds status, expiry, the wrong-code count and
 * the hash of the mailed token. invitation_collections links each invitation to a collection and
 * role, and invitation_tokens holds hashes of further tokens. Every read of an invitation runs its
 * status through statusWhere, so a pending invitation can read as revoked with no stored change.
 * Creation replaces earlier pending invitations of the address into the same collection,
 * withdrawal revokes an invitation left without links, and consumeInvitations turns open
 * invitations into pending memberships.
 */
#include "invitations/invitation_store.h"

#include <sodium.h>

#include "auth/server_secret.h"
#include "sharing/member_store.h"
#include "storage/database.h"
#include "util/base64url.h"
#include "util/time_text.h"
#include "util/uuid.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

// An invitation carries the right of the owner who made it: into a collection that is gone, or
// by someone who no longer owns it actively (demoted, removed, left, account deleted), it is as
// good as withdrawn. This is checked whenever an invitation is read, so that no way of losing the
// right can leave a usable invitation behind.

/// SQL: the inviter of `i` still owns the collection `collectionColumn` names.
std::string inviterOwns(const std::string &collectionColumn) {
  // The fragment refers to the outer alias i, so it only works inside queries that name
  // invitations i; e.g. inviterOwns("held.collection_id") checks the collection of each link.
  return "EXISTS (SELECT 1 FROM memberships m WHERE m.collection_id = " + collectionColumn +
         " AND m.user_id = i.invited_by AND m.role = 'owner' AND m.status = 'active')";
}

/// SQL: the stored status, with a pending invitation that lost its right read as revoked.
std::string statusWhere(const std::string &backed) {
  // Only pending is overridden; a used invitation stays used even after its inviter has lost the
  // right.
  return "CASE WHEN i.status = 'pending' AND NOT " + backed + " THEN 'revoked' ELSE i.status END";
}

// Backed through any one of the invitation's collections; an invitation without links, or whose
// links have all lost their owner, reads as revoked.
const std::string kStillBacked = "EXISTS (SELECT 1 FROM invitation_collections held WHERE held.invitation_id = i.id AND " +
                                 inviterOwns("held.collection_id") + ")";

// Columns 0 to 6 are in the order invitationFrom reads them; the LEFT JOIN keeps invitations whose
// inviter has no users row, with a null inviter name.
const std::string kInvitationColumns = "SELECT i.id, i.email, i.name, u.name, " + statusWhere(kStillBacked) +
                                       ", i.created_at, i.expires_at FROM invitations i "
                                       "LEFT JOIN users u ON u.id = i.invited_by ";

std::string tokenHash(const ServerSecret &secret, const std::string &token) {
  // The separate label keeps token hashes apart from code hashes made with the same secret.
  return secret.keyedHash("invitation-token", token);
}

std::string newToken() {
  // 32 random bytes encode to 43 base64url characters, and the raw bytes are wiped once encoded.
  std::string bytes(32, '\0');
  randombytes_buf(bytes.data(), bytes.size());
  std::string token = encodeBase64Url(bytes);
  sodium_memzero(bytes.data(), bytes.size());
  return token;
}

Invitation invitationFrom(const Statement &row) {
  return Invitation{row.columnText(0), row.columnText(1), row.columnOptionalText(2), row.columnOptionalText(3),
                    row.columnText(4), row.columnInt(5),  row.columnInt(6)};
}

std::optional<Invitation> firstInvitation(Statement &row) {
  if (!row.step()) return std::nullopt;
  return invitationFrom(row);
}

} // namespace

json Invitation::toJson(std::int64_t nowMillis) const {
  return {{"id", id},
          {"email", email},
          {"name", name ? json(*name) : json(nullptr)},
          {"status", state(nowMillis)},
          {"created_at", formatTime(createdAt)},
          {"expires_at", formatTime(expiresAt)}};
}

std::string Invitation::state(std::int64_t nowMillis) const {
  // Expiry is derived at read time and never stored: with expiresAt 1000 and nowMillis 1000, a
  // pending invitation already reads as expired.
  if (status == "pending" && expiresAt <= nowMillis) return "expired";
  return status;
}

IssuedInvitation createInvitation(Database &db, const ServerSecret &secret, const NewInvitation &invitation,
                                  std::int64_t nowMillis) {
  // Ids are gathered first and withdrawn only once the query is done, so the tables are not
  // changed under an open statement.
  auto earlier = db.prepare(
      "SELECT i.id FROM invitations i JOIN invitation_collections ic ON ic.invitation_id = i.id "
      "WHERE i.email = ? AND ic.collection_id = ? AND i.status = 'pending'");
  earlier.bind(1, invitation.email).bind(2, invitation.collectionId);
  std::vector<std::string> replaced;
  while (earlier.step()) replaced.push_back(earlier.columnText(0));
  // A replaced invitation loses only its link to this collection, and it is revoked only if no
  // link is left.
  for (const auto &id : replaced) withdrawInvitation(db, invitation.collectionId, id);

  IssuedInvitation issued{newUuid(), newToken()};
  // The hash of the first token sits on the invitation row itself; expiry is nowMillis plus
  // 604800000 ms.
  db.prepare(
        "INSERT INTO invitations(id, email, name, token_hash, invited_by, status, created_at, expires_at) "
        "VALUES (?, ?, ?, ?, ?, 'pending', ?, ?)")
      .bind(1, issued.id)
      .bind(2, invitation.email)
      .bindOptional(3, invitation.name)
      .bindBlob(4, tokenHash(secret, issued.token))
      .bind(5, invitation.inviterId)
      .bind(6, nowMillis)
      .bind(7, nowMillis + kInvitationValidMillis)
      .run();
  db.prepare("INSERT INTO invitation_collections(invitation_id, collection_id, role) VALUES (?, ?, ?)")
      .bind(1, issued.id)
      .bind(2, invitation.collectionId)
      .bind(3, invitation.role)
      .run();
  return issued;
}

std::string addInvitationToken(Database &db, const ServerSecret &secret, const std::string &invitationId) {
  std::string token = newToken();
  // Stored in its own table, so earlier tokens, including the mailed one, keep working.
  db.prepare("INSERT INTO invitation_tokens(token_hash, invitation_id) VALUES (?, ?)")
      .bindBlob(1, tokenHash(secret, token))
      .bind(2, invitationId)
      .run();
  return token;
}

std::optional<Invitation> findInvitationByToken(Database &db, const ServerSecret &secret, const std::string &token) {
  // ?1 is bound once and used twice, so the query matches either the mailed token or any token
  // added later.
  auto row = db.prepare(kInvitationColumns +
                        "WHERE i.token_hash = ?1 OR i.id = (SELECT invitation_id FROM invitation_tokens "
                        "WHERE token_hash = ?1)");
  row.bindBlob(1, tokenHash(secret, token));
  return firstInvitation(row);
}

std::optional<Invitation> findInvitation(Database &db, const std::string &invitationId) {
  auto row = db.prepare(kInvitationColumns + "WHERE i.id = ?");
  row.bind(1, invitationId);
  return firstInvitation(row);
}

std::optional<Invitation> newestOpenInvitation(Database &db, const std::string &email, std::int64_t nowMillis) {
  // Among several open invitations of the address, the most recently created one wins.
  auto row = db.prepare(kInvitationColumns + "WHERE i.email = ? AND i.status = 'pending' AND i.expires_at > ? AND " +
                        kStillBacked + " AND i.wrong_codes < ? ORDER BY i.created_at DESC LIMIT 1");
  row.bind(1, email).bind(2, nowMillis).bind(3, kWrongCodesPerInvitation);
  return firstInvitation(row);
}

void countWrongInvitationCode(Database &db, const std::string &email, std::int64_t nowMillis) {
  // Counted on every pending, unexpired invitation of the address, whether it is still backed or
  // not.
  db.prepare("UPDATE invitations SET wrong_codes = wrong_codes + 1 WHERE email = ? AND status = 'pending' "
             "AND expires_at > ?")
      .bind(1, email)
      .bind(2, nowMillis)
      .run();
}

json collectionInvitations(Database &db, const std::string &collectionId, std::int64_t nowMillis) {
  // NULL in the fourth column leaves inviterName empty, and the status checks the inviter against
  // this collection only; stored revocations are dropped in SQL, computed ones in the loop.
  auto rows = db.prepare("SELECT i.id, i.email, i.name, NULL, " + statusWhere(inviterOwns("ic.collection_id")) +
                         ", i.created_at, i.expires_at, ic.role FROM invitations i "
                         "JOIN invitation_collections ic ON ic.invitation_id = i.id "
                         "WHERE ic.collection_id = ? AND i.status <> 'revoked' ORDER BY i.created_at, i.id");
  rows.bind(1, collectionId);
  json invitations = json::array();
  while (rows.step()) {
    const Invitation found = invitationFrom(rows);
    if (found.status == "revoked") continue;
    json invitation = found.toJson(nowMillis);
    // The role is column 7, beyond what invitationFrom reads.
    invitation["role"] = rows.columnText(7);
    invitations.push_back(std::move(invitation));
  }
  return invitations;
}

bool withdrawInvitation(Database &db, const std::string &collectionId, const std::string &invitationId) {
  db.prepare("DELETE FROM invitation_collections WHERE invitation_id = ? AND collection_id = ?")
      .bind(1, invitationId)
      .bind(2, collectionId)
      .run();
  // No removed link means the invitation was not in this collection, and its status is left alone.
  if (db.changes() == 0) return false;
  db.prepare(
        "UPDATE invitations SET status = 'revoked' WHERE id = ? AND status = 'pending' AND NOT EXISTS "
        "(SELECT 1 FROM invitation_collections WHERE invitation_id = invitations.id)")
      .bind(1, invitationId)
      .run();
  return true;
}

bool revokeInvitation(Database &db, const std::string &invitationId) {
  // Any stored invitation counts, so an already used or revoked one still yields true while the
  // update changes nothing.
  if (!findInvitation(db, invitationId)) return false;
  db.prepare("UPDATE invitations SET status = 'revoked' WHERE id = ? AND status = 'pending'").bind(1, invitationId).run();
  return true;
}

json allInvitations(Database &db, std::int64_t nowMillis) {
  auto rows = db.prepare(kInvitationColumns + "WHERE i.status <> 'revoked' ORDER BY i.created_at, i.id");
  json invitations = json::array();
  while (rows.step()) {
    const Invitation found = invitationFrom(rows);
    if (found.status != "revoked") invitations.push_back(found.toJson(nowMillis));
  }
  return invitations;
}

void consumeInvitations(Database &db, const std::string &email, const std::string &userId, std::int64_t revision,
                        std::int64_t nowMillis) {
  // Only where the inviter still holds the right: otherwise the remaining owners' clients would
  // hand the collection key to someone nobody entitled to invite still wants in.
  auto rows = db.prepare(
      "SELECT ic.collection_id, ic.role FROM invitations i JOIN invitation_collections ic ON ic.invitation_id = i.id "
      "WHERE i.email = ? AND i.status = 'pending' AND i.expires_at > ? AND " +
      inviterOwns("ic.collection_id") +
      " AND NOT EXISTS (SELECT 1 FROM memberships joined WHERE joined.collection_id = ic.collection_id "
      "AND joined.user_id = ?) ORDER BY i.created_at");
  // Rows are gathered before any member is added, since addPendingMember writes memberships that
  // the open query reads.
  rows.bind(1, email).bind(2, nowMillis).bind(3, userId);
  std::vector<std::pair<std::string, std::string>> joins;
  while (rows.step()) joins.emplace_back(rows.columnText(0), rows.columnText(1));
  for (const auto &[collectionId, role] : joins) {
    // Invited twice into one collection (by two owners): the first invitation counts.
    auto member = db.prepare("SELECT 1 FROM memberships WHERE collection_id = ? AND user_id = ?");
    member.bind(1, collectionId).bind(2, userId);
    if (!member.step()) addPendingMember(db, collectionId, userId, role, {revision, nowMillis});
  }
  // The AS i alias lets kStillBacked resolve i.id; invitations whose inviter lost the right stay
  // pending in storage and keep reading as revoked.
  db.prepare("UPDATE invitations AS i SET status = 'used', used_at = ? WHERE email = ? AND status = 'pending' "
             "AND expires_at > ? AND " + kStillBacked)
      .bind(1, nowMillis)
      .bind(2, email)
      .bind(3, nowMillis)
      .run();
}

} // namespace coffermaster::server
