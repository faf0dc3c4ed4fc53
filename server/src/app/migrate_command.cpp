/*
 * Copies an SQLite server database into PostgreSQL. It first makes sure the source file and the
 * old server's secret exist, brings both schemas up to date, claims the secret on the source, then
 * copies the tables into the empty target and prints a row count per table. Every failure prints a
 * reason and returns exit code 1.
 */
#include "app/migrate_command.h"

#include <iostream>

#include <sodium.h>

#include "auth/secret_claim.h"
#include "auth/server_secret.h"
#include "storage/database.h"
#include "storage/database_copy.h"
#include "storage/schema.h"

namespace coffermaster::server {

namespace fs = std::filesystem;

namespace {

int failure(const std::string &why) {
  std::cerr << "coffermaster-server migrate: " << why << '\n';
  return 1;
}

} // namespace

int migrateToPostgres(const MigrateOptions &options) {
  if (sodium_init() < 0) return failure("libsodium cannot start");
  std::error_code error;
  if (!fs::is_regular_file(options.from, error)) return failure(options.from.string() + " is not a file");
  // Without --secret, server.secret beside the source file is used.
  const fs::path secretFile = options.secretFile.value_or(options.from.parent_path() / "server.secret");
  if (!fs::is_regular_file(secretFile, error)) {
    return failure("the old server's secret " + secretFile.string() + " is missing (name it with --secret)");
  }
  std::string why;
  // The check above makes sure an existing file is loaded here rather than a new secret created.
  const auto secret = ServerSecret::loadOrCreate(secretFile, why);
  if (!secret) return failure(why);

  try {
    Database source = Database::open(options.from);
    migrateSchema(source);
    // The copy carries the fingerprint, so a server with another secret is refused on the target.
    if (auto refusal = claimServerSecret(source, *secret)) return failure(*refusal);
    Database target = Database::connect(options.to);
    migrateSchema(target);
    copyIntoEmptyDatabase(source, target, [](std::string_view table, std::int64_t rows) {
      std::cout << "copied " << table << ": " << rows << (rows == 1 ? " row" : " rows") << std::endl;
    });
  } catch (const DatabaseError &e) {
    // Database errors end the command with exit code 1.
    return failure(std::string("nothing was copied: ") + e.what());
  }
  // Printed only after the copy succeeded; the path is made absolute so it can go straight into
  // another server's configuration.
  std::cout << "done. Start every server on the new database with the old server's secret: "
            << "\"secret_file\": \"" << fs::absolute(secretFile).string()
            << "\" in the configuration, or that file as server.secret in each server's data folder.\n";
  return 0;
}

} // namespace coffermaster::server
