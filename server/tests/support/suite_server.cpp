/*
 * Starts a server whose data lives in the var subfolder of a fresh folder, using the tests'
 * configuration.
 */
#include "suite_server.h"

namespace coffermaster::testing {

namespace {

std::vector<std::string> serveArguments(const TempDir &dir, const nlohmann::json &config) {
  return {"--data", (dir.path() / "var").string(), "--config", writeTestConfig(dir.path().string(), config)};
}

} // namespace

// Members initialise in declaration order, so dir exists before process and the port is known
// before api.
SuiteServer::SuiteServer(const nlohmann::json &config)
    : process(serveArguments(dir, config)), api(process.host(), process.port()) {}

} // namespace coffermaster::testing
