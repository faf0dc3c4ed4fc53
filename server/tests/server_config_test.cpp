/*
 * Tests parseServerConfig, which turns JSON text into a result holding either a config or an error
 * message, and the values of a default-constructed ServerConfig. The first test sets many members
 * and checks that each arrives converted: day counts become milliseconds and the trailing slash of
 * public_url is dropped. Members the text leaves out keep their defaults. The last test feeds
 * texts that each break one rule, and every one must yield no config and a non-empty reason.
 */
#include <gtest/gtest.h>

#include "app/server_config.h"

namespace coffermaster::server {
namespace {

TEST(ServerConfig, ReadsEveryMemberAndKeepsDefaultsForTheRest) {
  const auto load = parseServerConfig(R"({
    "clients": {"desktop": {"latest_version": "2.1.0", "min_version": "2.0.1"}},
    "release_notes_url": "https://vault.example/notes",
    "allowed_origins": ["https://vault.example"],
    "max_body_bytes": 2048,
    "kdf_defaults": {"algorithm": "argon2id13", "opslimit": 1, "memlimit": 8388608},
    "session_idle_days": 0.5,
    "session_max_days": 14,
    "connection_limits": {"per_address": 4, "header_seconds": 5},
    "restore_window_days": 7,
    "rate_limit": {"per_email": 5},
    "public_url": "https://vault.example/",
    "mail": {"from": "Vault <noreply@vault.example>", "smtp": {"url": "smtps://mail.example:465", "username": "v", "ca_file": "/etc/relay-ca.pem"}},
    "database": "postgresql://vault:pw@db.example/vault",
    "database_connections": 3,
    "secret_file": "/etc/coffermaster/server.secret"
  })");
  ASSERT_TRUE(load.config) << load.error;
  EXPECT_EQ(load.config->clients.at("desktop").latestVersion, "2.1.0");
  // The text names only the desktop client, yet a web entry with its default minimum version
  // remains, so a clients object is merged into the default map rather than replacing it.
  EXPECT_EQ(load.config->clients.at("web").minVersion, "2.0.0");
  EXPECT_EQ(load.config->releaseNotesUrl, "https://vault.example/notes");
  EXPECT_EQ(load.config->allowedOrigins, std::vector<std::string>{"https://vault.example"});
  EXPECT_EQ(load.config->maxBodyBytes, 2048u);
  EXPECT_EQ(load.config->kdfDefaults.opslimit, 1);
  // Half a day is accepted: 0.5 days becomes kDayMillis / 2, so fractional day counts are valid.
  EXPECT_EQ(load.config->sessionIdleMillis, kDayMillis / 2);
  EXPECT_EQ(load.config->sessionMaxMillis, 14 * kDayMillis);
  EXPECT_EQ(load.config->connectionLimits.perAddress, 4);
  EXPECT_EQ(load.config->connectionLimits.headerSeconds, 5);
  // Only header_seconds was given, so body_seconds keeps its default of 30; connection_limits is
  // merged member by member.
  EXPECT_EQ(load.config->connectionLimits.bodySeconds, 30);
  EXPECT_EQ(load.config->restoreWindowMillis, 7 * kDayMillis);
  // Tombstone retention is not settable in the text above and stays at its 90-day default.
  EXPECT_EQ(load.config->tombstoneRetentionMillis, 90 * kDayMillis);
  EXPECT_EQ(load.config->rateLimit.perEmail, 5);
  // Setting per_email alone leaves per_address at its default of 60.
  EXPECT_EQ(load.config->rateLimit.perAddress, 60);
  EXPECT_EQ(load.config->publicUrl, "https://vault.example");
  EXPECT_EQ(load.config->mail.from, "Vault <noreply@vault.example>");
  ASSERT_TRUE(load.config->mail.smtp);
  EXPECT_EQ(load.config->mail.smtp->url, "smtps://mail.example:465");
  EXPECT_EQ(load.config->mail.smtp->username, "v");
  EXPECT_EQ(load.config->mail.smtp->caFile, "/etc/relay-ca.pem");
  EXPECT_EQ(load.config->databaseUrl, "postgresql://vault:pw@db.example/vault"); // a password may be here
  EXPECT_EQ(load.config->databaseConnections, 3u);
  EXPECT_EQ(load.config->secretFile, "/etc/coffermaster/server.secret");
}

TEST(ServerConfig, DefaultsPrescribeProductionKeyDerivation) {
  const ServerConfig config;
  EXPECT_EQ(config.kdfDefaults.toJson(),
            (nlohmann::json{{"algorithm", "argon2id13"}, {"opslimit", 3}, {"memlimit", 64 * 1024 * 1024}}));
  EXPECT_EQ(config.sessionIdleMillis, 30 * kDayMillis);
  EXPECT_EQ(config.sessionMaxMillis, 90 * kDayMillis);
  EXPECT_EQ(config.restoreWindowMillis, 30 * kDayMillis);
  EXPECT_TRUE(config.publicUrl.empty()); // derived from the listening address at start
}

TEST(ServerConfig, RefusesIllFormedMembersWithAReason) {
  // Refused here are a non-object top level, truncated JSON, wrong member types, negative or zero
  // counts, a 100-day restore window, empty strings, a non-smtps relay URL, a sender with an
  // embedded line break, a database that is not a postgresql URL, and zero database connections.
  for (const char *text : {"[]", "{", R"({"clients": {"web": {"latest_version": 2}}})",
                           R"({"allowed_origins": "https://x"})", R"({"max_body_bytes": -5})",
                           R"({"release_notes_url": 7})", R"({"kdf_defaults": {"algorithm": "argon2id13", "opslimit": 0, "memlimit": 8388608}})",
                           R"({"session_idle_days": -1})", R"({"restore_window_days": 100})",
                           R"({"rate_limit": {"per_address": 0}})", R"({"public_url": ""})",
                           R"({"session_max_days": -2})", R"({"connection_limits": {"header_seconds": 0}})",
                           R"({"connection_limits": []})",
                           R"({"mail": {"smtp": {"url": "http://mail.example"}}})", R"({"mail": {"from": "a\r\nBcc: b"}})",
                           R"({"mail": {"smtp": {"url": "smtps://mail.example", "ca_file": 5}}})",
                           R"({"database": "/var/lib/coffermaster.sqlite3"})", R"({"database": 5})",
                           R"({"database_connections": 0})", R"({"secret_file": ""})"}) {
    const auto load = parseServerConfig(text);
    // Both must hold for each text: no config is produced and a reason is given.
    EXPECT_FALSE(load.config) << text;
    EXPECT_FALSE(load.error.empty()) << text;
  }
}

} // namespace
} // namespace coffermaster::server
