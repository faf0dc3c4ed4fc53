#pragma once
// The command line of coffermaster-server.
//
//   coffermaster-server serve --listen 127.0.0.1:8787 --data ./var --web-root dist
//   coffermaster-server migrate --from ./var/coffermaster.sqlite3 --to postgresql://db.example/vault
//
// Parsing never exits or prints; main() decides what to do with the result.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace coffermaster::server {

struct ListenAddress {
  std::string host = "127.0.0.1";
  int port = 8787; ///< 0 asks the system for a free port (tests use it)
};

struct ServeOptions {
  ListenAddress listen;
  std::filesystem::path dataDir = "./var";
  std::optional<std::filesystem::path> webRoot;
  std::optional<std::filesystem::path> configFile;
  std::optional<std::filesystem::path> tlsCertificate; ///< PEM chain; with tlsKey the server speaks HTTPS
  std::optional<std::filesystem::path> tlsKey;
  /// Plain HTTP on an address other than loopback, for a proxy that terminates TLS in front.
  bool insecureHttp = false;
  /// A postgresql:// address instead of the SQLite file in the data folder (overrides the
  /// configuration file's "database").
  std::optional<std::string> databaseUrl;
};

/// `migrate --from <SQLite file> --to <postgresql:// address>`: copies a server's data.
struct MigrateOptions {
  std::filesystem::path from;
  std::string to;
  /// The secret of the server that wrote `from`; without one, server.secret beside it.
  std::optional<std::filesystem::path> secretFile;
};

/// Whether the host names the loopback interface (127.0.0.0/8, ::1 or localhost).
bool isLoopbackHost(const std::string &host);

struct CommandLine {
  enum class Action { Serve, Migrate, Help, Fail };
  Action action = Action::Fail;
  ServeOptions options;
  MigrateOptions migrate;
  std::string error; ///< set when action is Fail
};

CommandLine parseCommandLine(std::span<const std::string> args);

/// "http://HOST:PORT" ("https://" with TLS, an IPv6 address in brackets) as given.
std::string listenUrl(const ListenAddress &address, bool tls);
/// Where people reach a server listening on `address` when no public_url is configured: the
/// listening address, or `hostName` when it means every interface (0.0.0.0, ::).
std::string defaultPublicUrl(const ListenAddress &address, bool tls, const std::string &hostName);

/// "HOST:PORT" or "[IPV6]:PORT"; nullopt when the text is not of that form.
std::optional<ListenAddress> parseListenAddress(std::string_view text);

std::string usageText();

} // namespace coffermaster::server
