#pragma once
// Where the servers of a test keep their data. The suites run twice: once on SQLite (the data
// folder's file) and once on PostgreSQL, when COFFERMASTER_TEST_POSTGRES names the state file of
// the cluster that tools/postgres-cluster.sh started. There, every data folder has a schema of
// its own in one test database (the server sees nothing else), created on first use, so a server
// restarted on a folder finds its data again and two servers on one folder share their data.
//
//   ServerProcess server({"--data", dir});          // adds --database on PostgreSQL
//   Database db = openTestDatabase(dir);            // what that server reads and writes

#include <filesystem>
#include <string>
#include <vector>

#include "storage/database.h"

namespace coffermaster::testing {

bool onPostgres();

/// The postgresql:// address of the folder's data, created when missing (PostgreSQL only).
std::string testDatabaseUrl(const std::filesystem::path &dataDir);

/// The serve arguments that put a server with this data folder on the folder's database: none
/// on SQLite.
std::vector<std::string> databaseArguments(const std::filesystem::path &dataDir);

/// The database of a server with this data folder, through the server's own storage code.
coffermaster::server::Database openTestDatabase(const std::filesystem::path &dataDir);

} // namespace coffermaster::testing
