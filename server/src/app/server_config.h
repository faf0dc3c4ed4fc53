#pragma once
// The server's policy, read from the JSON file given with --config. Every member is optional;
// a missing file option means the defaults below, which suit a local installation.
//
//   {
//     "clients": { "desktop": { "latest_version": "2.0.1", "min_version": "2.0.0" } },
//     "release_notes_url": "https://vault.example/releases",
//     "allowed_origins": ["https://vault.example"],
//     "max_body_bytes": 33554432
//   }

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace coffermaster::server {

/// The origin of the desktop shell's page, which calls the API cross-origin.
inline constexpr char kShellPageOrigin[] = "cmapp://localhost";

struct ClientVersions {
  std::string latestVersion;
  std::string minVersion;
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
};

struct ConfigLoad {
  std::optional<ServerConfig> config;
  std::string error; ///< what is wrong with the file, when config is empty
};

ConfigLoad parseServerConfig(const std::string &jsonText);
ConfigLoad loadServerConfig(const std::optional<std::filesystem::path> &file);

} // namespace coffermaster::server
