/*
 * Deletes a user account in steps the caller takes in order. deletionPreview works out what
 * becomes of each of the user's collections: delete, leave, or successor_required with the members
 * who could take over. readSuccessors reads the chosen new owners from the body, checkDeletion
 * refuses the deletion when the preview or the choices do not allow it, and deleteAccount carries
 * out the preview. deleteAccount makes no checks of its own, so it relies on checkDeletion having
 * passed for the same preview and successors.
 */
#include "accounts/account_deletion.h"

#include <algorithm>

#include "sharing/member_store.h"
#include "storage/database.h"
#include "validation/body_reader.h"
#include "vault/collection_store.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

// Holds one of the user's memberships, with the number of items in that collection that are not
// deleted.
struct MembershipRow {
  std::string collectionId;
  bool personal = false;
  std::string role;
  std::string status;
  std::int64_t itemCount = 0;
};

std::vector<MembershipRow> membershipsOf(Database &db, const std::string &userId) {
  // Personal collections come first, since IS NULL is false for them, followed by the rest in
  // creation time and id order for a stable result.
  auto rows = db.prepare(
      "SELECT m.collection_id, c.personal_owner_id IS NOT NULL, m.role, m.status, "
      "(SELECT count(*) FROM items i WHERE i.collection_id = c.id AND i.deleted_at IS NULL) "
      "FROM memberships m JOIN collections c ON c.id = m.collection_id WHERE m.user_id = ? "
      "ORDER BY c.personal_owner_id IS NULL, c.created_at, c.id");
  rows.bind(1, userId);
  std::vector<MembershipRow> memberships;
  while (rows.step()) {
    memberships.push_back({rows.columnText(0), rows.columnInt(1) != 0, rows.columnText(2), rows.columnText(3),
                           rows.columnInt(4)});
  }
  return memberships;
}

/// The other active members, and which of them are owners.
struct Others {
  std::vector<Candidate> active;
  bool activeOwner = false;
};

Others othersIn(Database &db, const std::string &collectionId, const std::string &userId) {
  // Only other members whose status is active count, ordered by name and then by id.
  auto rows = db.prepare(
      "SELECT m.user_id, u.name, m.role FROM memberships m JOIN users u ON u.id = m.user_id "
      "WHERE m.collection_id = ? AND m.user_id <> ? AND m.status = 'active' ORDER BY u.name, m.user_id");
  rows.bind(1, collectionId).bind(2, userId);
  Others others;
  while (rows.step()) {
    others.active.push_back({rows.columnText(0), rows.columnText(1)});
    if (rows.columnText(2) == "owner") others.activeOwner = true;
  }
  return others;
}

// Every refusal of a deletion is a 422.
ApiError deletionRefused(const char *code, const char *message, json details = nullptr) {
  return ApiError{422, code, message, std::move(details)};
}

} // namespace

// requester_role is null when the requester is not a member of that collection.
json DeletionPreview::toJson() const {
  json list = json::array();
  for (const auto &fate : collections) {
    json candidates = json::array();
    for (const auto &candidate : fate.candidates) candidates.push_back({{"user_id", candidate.userId}, {"name", candidate.name}});
    list.push_back({{"collection_id", fate.collectionId},
                    {"outcome", fate.outcome},
                    {"item_count", fate.itemCount},
                    {"requester_role", fate.requesterRole ? json(*fate.requesterRole) : json(nullptr)},
                    {"candidates", std::move(candidates)}});
  }
  return {{"user", {{"id", userId}, {"name", name}, {"email", email}}},
          {"is_last_admin", isLastAdmin},
          {"collections", std::move(list)}};
}

std::optional<DeletionPreview> deletionPreview(Database &db, const std::string &userId, const std::string &requesterId) {
  // The third column is true only for an admin who is the single admin; with two admins the count
  // is 2 and the column is false.
  auto user = db.prepare(
      "SELECT name, email, role = 'admin' AND (SELECT count(*) FROM users WHERE role = 'admin') = 1 "
      "FROM users WHERE id = ?");
  user.bind(1, userId);
  // An unknown user gives nullopt.
  if (!user.step()) return std::nullopt;
  DeletionPreview preview{userId, user.columnText(0), user.columnText(1), user.columnInt(2) != 0, {}};

  for (const auto &membership : membershipsOf(db, userId)) {
    CollectionFate fate{membership.collectionId, "leave", membership.itemCount, std::nullopt, {}};
    if (const auto requester = findMembership(db, membership.collectionId, requesterId)) fate.requesterRole = requester->role;
    const Others others = othersIn(db, membership.collectionId, userId);
    // A pending owner does not count as the sole active owner, and an active owner among the
    // others means no successor is needed.
    const bool soleActiveOwner = membership.status == "active" && membership.role == "owner" && !others.activeOwner;
    // Personal collections and those with no other active member are deleted. A sole active owner
    // needs a successor chosen from all other active members, whatever their role. Anything else
    // is left.
    if (membership.personal || others.active.empty()) {
      fate.outcome = "delete";
    } else if (soleActiveOwner) {
      fate.outcome = "successor_required";
      fate.candidates = others.active;
    }
    preview.collections.push_back(std::move(fate));
  }
  return preview;
}

std::optional<std::vector<Successor>> readSuccessors(const json &body, ValidationErrors &errors) {
  std::vector<Successor> successors;
  // A missing or null list means no successors, not an error.
  if (!body.contains("successors") || body["successors"].is_null()) return successors;
  if (!body["successors"].is_array()) {
    errors.add("successors", "array", json::array(), "must be a list");
    return std::nullopt;
  }
  const json &list = body["successors"];
  for (std::size_t index = 0; index < list.size(); ++index) {
    // Errors are named with successors. and the entry's index as a prefix, such as successors.0.
    BodyReader entry(list[index], errors, "successors." + std::to_string(index));
    auto collectionId = entry.uuid("collection_id");
    auto userId = entry.uuid("user_id");
    if (collectionId && userId) successors.push_back({std::move(*collectionId), std::move(*userId)});
  }
  // Any error in errors fails the read, including errors the caller recorded earlier.
  if (!errors.empty()) return std::nullopt;
  return successors;
}

std::optional<ApiError> checkDeletion(const DeletionPreview &preview, const std::vector<Successor> &successors) {
  // The last-admin refusal comes before any collection check.
  if (preview.isLastAdmin) return deletionRefused("last_admin", "The last administrator cannot be deleted.");
  for (const auto &fate : preview.collections) {
    if (fate.outcome != "successor_required") continue;
    // Only the first successor given for a collection is checked, and successors for collections
    // that need none are ignored.
    const auto chosen = std::find_if(successors.begin(), successors.end(),
                                     [&](const Successor &s) { return s.collectionId == fate.collectionId; });
    if (chosen == successors.end()) {
      return deletionRefused("successor_required", "A new owner is needed for a shared collection.",
                             {{"collection_id", fate.collectionId}});
    }
    const bool candidate = std::any_of(fate.candidates.begin(), fate.candidates.end(),
                                       [&](const Candidate &c) { return c.userId == chosen->userId; });
    if (!candidate) {
      return deletionRefused("invalid_successor", "The new owner must be an active member of the collection.",
                             {{"collection_id", fate.collectionId}});
    }
  }
  return std::nullopt;
}

void deleteAccount(Database &db, const DeletionPreview &preview, const std::vector<Successor> &successors,
                   std::int64_t revision, std::int64_t nowMillis) {
  // Every change made here carries the same revision and time.
  const MembershipChange change{revision, nowMillis};
  for (const auto &fate : preview.collections) {
    if (fate.outcome == "delete") {
      deleteCollection(db, fate.collectionId, revision, nowMillis);
      // Skips removing the membership of a collection that was just deleted.
      continue;
    }
    if (fate.outcome == "successor_required") {
      for (const auto &successor : successors) {
        // The successor is made owner before the leaving member is removed.
        if (successor.collectionId == fate.collectionId) setMemberRole(db, fate.collectionId, successor.userId, "owner", change);
      }
    }
    removeMember(db, fate.collectionId, preview.userId, change);
  }
  // Sessions, favorites and what is left of the account go with the row (ON DELETE CASCADE).
  db.prepare("DELETE FROM users WHERE id = ?").bind(1, preview.userId).run();
}

} // namespace coffermaster::server
