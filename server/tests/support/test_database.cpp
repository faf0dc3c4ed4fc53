#include "test_database.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace coffermaster::testing {

using coffermaster::server::Database;

namespace {

struct Cluster {
  std::string socketFolder;
  std::string user;
};

const Cluster &cluster() {
  // Read once per process as a function-local static; if the lambda throws, the next call tries
  // again. An unset variable opens an empty path, which fails like a missing or short file.
  static const Cluster found = [] {
    const char *state = std::getenv("COFFERMASTER_TEST_POSTGRES");
    std::ifstream in(state ? state : "");
    Cluster read;
    if (!std::getline(in, read.socketFolder) || !std::getline(in, read.user)) {
      throw std::runtime_error("COFFERMASTER_TEST_POSTGRES does not name a running test cluster");
    }
    return read;
  }();
  return found;
}

constexpr char kTestDatabase[] = "tests";

std::string urlOf(const std::string &database, const std::string &schema = {}) {
  std::string url = "postgresql:///" + database + "?host=" + cluster().socketFolder + "&user=" + cluster().user;
  // %3D is the encoded '=', so the server gets -csearch_path=<schema> and looks up unqualified
  // table names in that schema.
  if (!schema.empty()) url += "&options=-csearch_path%3D" + schema;
  return url;
}

std::string schemaNameOf(const std::filesystem::path &dataDir) {
  std::ostringstream name;
  // weakly_canonical makes different spellings of one folder hash alike; the leading "t" keeps the
  // hex digits from starting the name.
  name << "t" << std::hex << std::hash<std::string>{}(std::filesystem::weakly_canonical(dataDir).string());
  return name.str();
}

/// Runs `sql` unless `exists` already holds; another test process may have run it meanwhile.
void createUnlessExists(Database &db, const std::string &sql, const std::string &existsSql, const std::string &name) {
  const auto exists = [&] {
    auto found = db.prepare(existsSql);
    found.bind(1, name);
    return found.step();
  };
  // The usual case finds the object and runs no DDL.
  if (exists()) return;
  try {
    db.execute(sql);
  } catch (const coffermaster::server::DatabaseError &) {
    // When two processes race, the loser's CREATE fails; its error is swallowed only if the object
    // now exists.
    if (!exists()) throw;
  }
}

} // namespace

bool onPostgres() {
  const char *state = std::getenv("COFFERMASTER_TEST_POSTGRES");
  return state && *state;
}

std::string testDatabaseUrl(const std::filesystem::path &dataDir) {
  // One database with a schema per folder: as separate for the server as a database of its own,
  // and made and removed in a moment. (The names are ours.)
  Database admin = Database::connect(urlOf("postgres"));
  // Made from the "postgres" database, because "tests" may not exist yet to connect to.
  createUnlessExists(admin, std::string("CREATE DATABASE ") + kTestDatabase,
                     "SELECT 1 FROM pg_database WHERE datname = ?", kTestDatabase);
  const std::string schema = schemaNameOf(dataDir);
  Database tests = Database::connect(urlOf(kTestDatabase));
  createUnlessExists(tests, "CREATE SCHEMA " + schema, "SELECT 1 FROM pg_namespace WHERE nspname = ?", schema);
  return urlOf(kTestDatabase, schema);
}

std::vector<std::string> databaseArguments(const std::filesystem::path &dataDir) {
  if (!onPostgres()) return {};
  return {"--database", testDatabaseUrl(dataDir)};
}

Database openTestDatabase(const std::filesystem::path &dataDir) {
  if (!onPostgres()) return Database::open(dataDir / "coffermaster.sqlite3");
  return Database::connect(testDatabaseUrl(dataDir));
}

} // namespace coffermaster::testing
