#pragma once
// The server's policy, read from the JSON file given with --config. Every member is optional;
// a missing file option means the defaults below, which suit a local installation.
//
//   {
//     "clients": { "desktop": { "latest_version": "2.0.1", "min_version": "2.0.0" } },
//     "release_notes_url": "https://vault.example/releases",
//     "allowed_origins": ["https://vault.example"],
//     "max_body_bytes": 33554432,
//     "kdf_defaults": { "algorithm": "argon2id13", "opslimit": 3, "memlimit": 67108864 },
//     "session_idle_days": 30,
//     "session_max_days": 90,
//     "restore_window_days": 30,
//     "tombstone_retention_days": 90,
//     "rate_limit": { "window_seconds": 300, "per_address": 60, "per_email": 20 },
//     "connection_limits": { "per_address": 16, "header_seconds": 10, "body_seconds": 30 },
//     "public_url": "https://vault.example",
//     "mail": { "from": "Coffermaster <noreply@vault.example>",
//               "smtp": { "url": "smtps://mail.example:465", "username": "vault", "password": "…" } },
//     "database": "postgresql://coffermaster@db.example/coffermaster",
//     "database_connections": 8,
//     "secret_file": "/etc/coffermaster/server.secret"
//   }

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mail/mailer.h"
#include "validation/wire_forms.h"

namespace coffermaster::server {

inline constexpr std::int64_t kDayMillis = 24LL * 60 * 60 * 1000;

/// The origin of the desktop shell's page, which calls the API cross-origin.
inline constexpr char kShellPageOrigin[] = "cmapp://localhost";

struct ClientVersions {
  std::string latestVersion;
  std::string minVersion;
};

/// How many sign-in or recovery requests one client address, and one e-mail address, may make
/// within a sliding window.
struct RateLimitPolicy {
  std::int64_t windowSeconds = 300;
  std::int64_t perAddress = 60;
  std::int64_t perEmail = 20;
};

/// Slow or numerous connections of one client must not hold every request thread: each client
/// address may keep a few connections open, and a request must arrive within a deadline.
struct ConnectionLimits {
  std::int64_t perAddress = 16;
  /// From the first byte of a request (or the connection's start) to the end of its headers.
  std::int64_t headerSeconds = 10;
  /// For the body: this long plus one second per 64 KiB it announces.
  std::int64_t bodySeconds = 30;
};

struct ServerConfig {
  std::map<std::string, ClientVersions> clients{
      {"desktop", {"2.0.1", "2.0.0"}},
      {"web", {"2.0.1", "2.0.0"}},
  };
  std::optional<std::string> releaseNotesUrl;
  /// Browser origins besides the shell's own that may call the API.
  std::vector<std::string> allowedOrigins;
  std::size_t maxBodyBytes = 32 * 1024 * 1024;
  /// Key-derivation parameters the server prescribes for new passwords.
  Kdf kdfDefaults;
  /// A session unused for this long is over (milliseconds).
  std::int64_t sessionIdleMillis = 30 * kDayMillis;
  /// A session is over this long after sign-in, however often it was used (milliseconds).
  std::int64_t sessionMaxMillis = 90 * kDayMillis;
  /// How long a deleted item can be restored (milliseconds).
  std::int64_t restoreWindowMillis = 30 * kDayMillis;
  /// How long tombstones and departures are kept for clients that sync rarely (milliseconds);
  /// a client whose cursor is older must start over.
  std::int64_t tombstoneRetentionMillis = 90 * kDayMillis;
  RateLimitPolicy rateLimit;
  ConnectionLimits connectionLimits;
  /// Where people reach the server's page; invitation links start with it. Empty when the file
  /// names none: the server then derives it from the address it listens on.
  std::string publicUrl;
  /// Without SMTP, mail goes into the outbox folder of the data folder.
  MailSettings mail;
  /// A postgresql:// address: the data lives there, shared by every server process that names
  /// it. Without one, in the SQLite file of the data folder.
  std::optional<std::string> databaseUrl;
  /// How many PostgreSQL connections one server process opens at most.
  std::size_t databaseConnections = 8;
  /// The server's secret; without one, server.secret in the data folder. Every process on one
  /// database needs the same.
  std::optional<std::filesystem::path> secretFile;
};

struct ConfigLoad {
  std::optional<ServerConfig> config;
  std::string error; ///< what is wrong with the file, when config is empty
};

ConfigLoad parseServerConfig(const std::string &jsonText);
ConfigLoad loadServerConfig(const std::optional<std::filesystem::path> &file);

} // namespace coffermaster::server
