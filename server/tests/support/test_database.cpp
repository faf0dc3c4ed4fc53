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

std::string urlOf(const std::string &database) {
  return "postgresql:///" + database + "?host=" + cluster().socketFolder + "&user=" + cluster().user;
}

std::string databaseNameOf(const std::filesystem::path &dataDir) {
  std::ostringstream name;
  name << "t" << std::hex << std::hash<std::string>{}(std::filesystem::weakly_canonical(dataDir).string());
  return name.str();
}

} // namespace

bool onPostgres() {
  const char *state = std::getenv("COFFERMASTER_TEST_POSTGRES");
  return state && *state;
}

std::string testDatabaseUrl(const std::filesystem::path &dataDir) {
  const std::string name = databaseNameOf(dataDir);
  Database admin = Database::connect(urlOf("postgres"));
  auto exists = admin.prepare("SELECT 1 FROM pg_database WHERE datname = ?");
  exists.bind(1, name);
  // FILE_COPY: much quicker than the default for the tiny databases of tests. The name is ours.
  if (!exists.step()) admin.execute("CREATE DATABASE " + name + " STRATEGY = FILE_COPY");
  return urlOf(name);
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
