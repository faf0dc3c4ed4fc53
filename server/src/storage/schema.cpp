#include "storage/schema.h"

#include <array>
#include <string>

#include "storage/database.h"
#include "storage/postgres_sql.h"

namespace coffermaster::server {

namespace {

// Append only: a migration that has shipped is never edited, a change is a new entry.
constexpr std::array<std::string_view, 5> kMigrations{
    R"sql(
      CREATE TABLE server_settings (
        key   TEXT PRIMARY KEY NOT NULL,
        value TEXT NOT NULL
      ) STRICT;
      INSERT INTO server_settings(key, value) VALUES ('created_at', strftime('%Y-%m-%dT%H:%M:%SZ', 'now'));
    )sql",
    // Accounts, sessions and the vault. Times are milliseconds since the epoch. Every row that a
    // client synchronises carries `revision`, the value of the one server-wide counter at its
    // last change. Envelopes and wrapped keys are stored as the JSON text the client sent.
    R"sql(
      CREATE TABLE revision_state (
        id       INTEGER PRIMARY KEY CHECK (id = 1),
        current  INTEGER NOT NULL,   -- the last revision handed out
        horizon  INTEGER NOT NULL    -- changes at or below it may have been forgotten
      ) STRICT;
      INSERT INTO revision_state(id, current, horizon) VALUES (1, 0, 0);

      CREATE TABLE users (
        id                             TEXT PRIMARY KEY NOT NULL,
        email                          TEXT NOT NULL UNIQUE,
        name                           TEXT NOT NULL,
        role                           TEXT NOT NULL CHECK (role IN ('admin', 'user')),
        color                          TEXT,
        language                       TEXT NOT NULL,
        theme                          TEXT NOT NULL,
        salt                           TEXT NOT NULL,
        kdf_opslimit                   INTEGER NOT NULL,
        kdf_memlimit                   INTEGER NOT NULL,
        auth_verifier                  BLOB NOT NULL,   -- keyed hash of auth_hash
        recovery_verifier              BLOB NOT NULL,   -- keyed hash of recovery_auth_hash
        public_key                     TEXT NOT NULL UNIQUE,
        encrypted_private_key          TEXT NOT NULL,
        recovery_encrypted_private_key TEXT NOT NULL,
        encrypted_recovery_key         TEXT NOT NULL,
        revision                       INTEGER NOT NULL, -- last change of what fellow members see
        created_at                     INTEGER NOT NULL,
        updated_at                     INTEGER NOT NULL,
        last_activity_at               INTEGER
      ) STRICT;

      CREATE TABLE sessions (
        token_hash    BLOB PRIMARY KEY NOT NULL,
        user_id       TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        device_name   TEXT NOT NULL,
        created_at    INTEGER NOT NULL,
        last_used_at  INTEGER NOT NULL
      ) STRICT;
      CREATE INDEX sessions_by_user ON sessions(user_id);

      CREATE TABLE collections (
        id                  TEXT PRIMARY KEY NOT NULL,
        personal_owner_id   TEXT UNIQUE REFERENCES users(id) ON DELETE CASCADE, -- set only on a personal collection
        key_version         INTEGER NOT NULL,
        needs_key_rotation  INTEGER NOT NULL DEFAULT 0,
        encrypted_metadata  TEXT NOT NULL,
        revision            INTEGER NOT NULL, -- also raised by every change of its memberships
        created_at          INTEGER NOT NULL,
        updated_at          INTEGER NOT NULL
      ) STRICT;

      CREATE TABLE memberships (
        collection_id  TEXT NOT NULL REFERENCES collections(id) ON DELETE CASCADE,
        user_id        TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        role           TEXT NOT NULL CHECK (role IN ('owner', 'editor', 'reader')),
        status         TEXT NOT NULL CHECK (status IN ('pending', 'active')),
        active_since   INTEGER,          -- revision at which the member last became active
        created_at     INTEGER NOT NULL,
        PRIMARY KEY (collection_id, user_id)
      ) STRICT, WITHOUT ROWID;
      CREATE INDEX memberships_by_user ON memberships(user_id);

      -- One collection key per key version, sealed to each member's public key.
      CREATE TABLE wrapped_keys (
        collection_id  TEXT NOT NULL,
        user_id        TEXT NOT NULL,
        key_version    INTEGER NOT NULL,
        wrapped_key    TEXT NOT NULL,
        PRIMARY KEY (collection_id, user_id, key_version),
        FOREIGN KEY (collection_id, user_id) REFERENCES memberships(collection_id, user_id) ON DELETE CASCADE
      ) STRICT, WITHOUT ROWID;

      -- A user lost a collection (deleted, left or removed); kept so that sync can tell.
      CREATE TABLE departures (
        user_id        TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        collection_id  TEXT NOT NULL,
        revision       INTEGER NOT NULL,
        departed_at    INTEGER NOT NULL,
        PRIMARY KEY (user_id, collection_id)
      ) STRICT, WITHOUT ROWID;

      CREATE TABLE items (
        id             TEXT PRIMARY KEY NOT NULL,
        collection_id  TEXT NOT NULL REFERENCES collections(id) ON DELETE CASCADE,
        revision       INTEGER NOT NULL,
        key_version    INTEGER NOT NULL,
        deleted_at     INTEGER,          -- set on a tombstone
        kept_payload   TEXT,             -- a tombstone's sealed payload, kept until the restore window ends
        resource_json  TEXT NOT NULL     -- the item as clients read it (with its payload while live)
      ) STRICT;
      CREATE INDEX items_by_collection ON items(collection_id, revision);
      CREATE INDEX tombstones_by_age ON items(deleted_at) WHERE deleted_at IS NOT NULL;

      CREATE TABLE favorites (
        user_id              TEXT PRIMARY KEY NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        revision             INTEGER NOT NULL,
        encrypted_favorites  TEXT NOT NULL
      ) STRICT;

      -- Invitations to the server, optionally into collections with a role.
      CREATE TABLE invitations (
        id          TEXT PRIMARY KEY NOT NULL,
        email       TEXT NOT NULL,
        name        TEXT,
        token_hash  BLOB NOT NULL UNIQUE,
        invited_by  TEXT REFERENCES users(id) ON DELETE SET NULL,
        status      TEXT NOT NULL CHECK (status IN ('pending', 'used', 'revoked')),
        created_at  INTEGER NOT NULL,
        expires_at  INTEGER NOT NULL,
        used_at     INTEGER
      ) STRICT;
      CREATE INDEX invitations_by_email ON invitations(email);
      CREATE TABLE invitation_collections (
        invitation_id  TEXT NOT NULL REFERENCES invitations(id) ON DELETE CASCADE,
        collection_id  TEXT NOT NULL REFERENCES collections(id) ON DELETE CASCADE,
        role           TEXT NOT NULL CHECK (role IN ('owner', 'editor', 'reader')),
        PRIMARY KEY (invitation_id, collection_id)
      ) STRICT, WITHOUT ROWID;
    )sql",
    // Invitation codes: a 6-digit code mailed on request stands in for the invitation link. A
    // correct code hands out a further token of the invitation, since the link's own token is
    // stored only hashed.
    R"sql(
      CREATE TABLE invitation_codes (
        email          TEXT PRIMARY KEY NOT NULL,
        code_hash      BLOB NOT NULL,    -- keyed hash of address and code
        attempts_left  INTEGER NOT NULL,
        expires_at     INTEGER NOT NULL
      ) STRICT, WITHOUT ROWID;
      CREATE TABLE invitation_tokens (
        token_hash     BLOB PRIMARY KEY NOT NULL,
        invitation_id  TEXT NOT NULL REFERENCES invitations(id) ON DELETE CASCADE
      ) STRICT, WITHOUT ROWID;
      CREATE INDEX invitations_by_status ON invitations(status, expires_at);
    )sql",
    // Wrong invitation codes per invitation, across every code mailed for it: a new code brings
    // new tries for that code, never for the invitation.
    R"sql(
      ALTER TABLE invitations ADD COLUMN wrong_codes INTEGER NOT NULL DEFAULT 0;
    )sql",
    // When the account's recovery words were made, for the settings' "created on" line. A recovery
    // re-seals the same words under the new password, so only a new account sets it; accounts from
    // before this column take their creation time, which is when their words were made.
    R"sql(
      ALTER TABLE users ADD COLUMN recovery_key_created_at INTEGER;
      UPDATE users SET recovery_key_created_at = created_at;
    )sql",
};

// Every table of the schema, each after the tables its foreign keys point at (copying a server's
// data goes in this order). A migration that adds a table adds it here.
constexpr std::array<std::string_view, 14> kTables{
    "server_settings", "revision_state", "users",       "sessions",          "collections",
    "memberships",     "wrapped_keys",   "departures",  "items",             "favorites",
    "invitations",     "invitation_collections",        "invitation_codes",  "invitation_tokens",
};

} // namespace

std::span<const std::string_view> schemaMigrations() { return kMigrations; }

std::span<const std::string_view> schemaTables() { return kTables; }

void migrateSchema(Database &db) {
  const auto migrations = schemaMigrations();
  const auto known = static_cast<std::int64_t>(migrations.size());
  // One migration per transaction, each reading the version under the writers' lock: of several
  // servers starting at once on one database, each migration is applied exactly once.
  for (;;) {
    Transaction tx(db);
    const auto version = db.schemaVersion();
    if (version > known) {
      throw DatabaseError("the database was written by a newer server (schema " + std::to_string(version) +
                          ", this server knows " + std::to_string(known) + ")");
    }
    if (version == known) return;
    const std::string_view sql = migrations[static_cast<std::size_t>(version)];
    db.execute(db.kind() == DatabaseKind::Postgres ? postgresSchema(sql) : std::string(sql));
    db.setSchemaVersion(version + 1);
    tx.commit();
  }
}

} // namespace coffermaster::server
