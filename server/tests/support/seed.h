#pragma once
// Puts what the API of this release cannot create yet (a second account, a shared membership)
// straight into a test server's database, through the server's own storage code. The server
// keeps running: the database's locking makes the two writers safe.

#include <filesystem>
#include <string>

#include "vault_crypto.h"

namespace coffermaster::testing {

/// Creates the account with its personal collection; the new user's id.
std::string seedAccount(const std::filesystem::path &dataDir, const TestIdentity &identity);

/// Makes the user an active member of the collection with the key wrapped to them.
void seedMembership(const std::filesystem::path &dataDir, const std::string &collectionId, const std::string &userId,
                    const std::string &role, const nlohmann::json &wrappedKey);

/// Makes the user a pending member of the collection, as an accepted invitation does.
void seedPendingMembership(const std::filesystem::path &dataDir, const std::string &collectionId,
                           const std::string &userId, const std::string &role);

} // namespace coffermaster::testing
