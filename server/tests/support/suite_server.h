#pragma once
// A server with its own data folder and the tests' configuration, and a client for it; fixtures
// keep one for a whole suite where tests do not disturb each other.
//
//   static void SetUpTestSuite() { s_server = std::make_unique<SuiteServer>(); }
//   s_server->api.get("/meta");

#include <filesystem>

#include <nlohmann/json.hpp>

#include "api_client.h"
#include "server_process.h"
#include "temp_dir.h"

namespace coffermaster::testing {

struct SuiteServer {
  explicit SuiteServer(const nlohmann::json &config = nlohmann::json::object());

  std::filesystem::path data() const { return dir.path() / "var"; }

  TempDir dir;
  ServerProcess process;
  ApiClient api;
};

} // namespace coffermaster::testing
