#pragma once
// Ties a database to the server secret that keys its hashes. The database keeps a fingerprint of
// the secret (a keyed hash of a fixed text, which tells nothing about the secret); a server that
// starts with another secret is refused, instead of turning every session, invitation and
// password away. With PostgreSQL this keeps every process on one database on one secret.

#include <optional>
#include <string>

namespace coffermaster::server {

class Database;
class ServerSecret;

std::string secretFingerprint(const ServerSecret &secret);

/// Records the fingerprint in a database that has none; otherwise checks it. The reason for a
/// refusal, or nullopt.
std::optional<std::string> claimServerSecret(Database &db, const ServerSecret &secret);

} // namespace coffermaster::server
