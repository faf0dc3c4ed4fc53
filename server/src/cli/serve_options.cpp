/*
 * Turns the arguments after the program name into a CommandLine of Serve, Migrate, Help or Fail,
 * with an error text instead of exiting. parseCommandLine dispatches on the first word, hands
 * migrate to parseMigrate, and reads serve's flags as flag and value pairs, checking addresses
 * with parseListenAddress and database addresses with postgresUrlProblem. Rules that span options,
 * such as TLS certificate and key together and TLS or --insecure-http away from loopback, are
 * checked only after the whole list is read. listenUrl and defaultPublicUrl turn a ListenAddress
 * back into text.
 */
#include "cli/serve_options.h"

#include <charconv>

#include "storage/postgres_url.h"

namespace coffermaster::server {

namespace {

CommandLine failure(std::string message) {
  CommandLine result;
  result.action = CommandLine::Action::Fail;
  result.error = std::move(message);
  return result;
}

// args[0] is the word migrate, so reading starts at 1; every migrate option takes a value, and a
// repeated option keeps its last value.
CommandLine parseMigrate(std::span<const std::string> args) {
  CommandLine result{CommandLine::Action::Migrate, {}, {}, {}};
  auto &migrate = result.migrate;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string &flag = args[i];
    if (flag == "--help" || flag == "-h") return CommandLine{CommandLine::Action::Help, {}, {}, {}};
    // A flag in last place fails here before its name is checked, so a trailing unknown flag
    // reports a missing value.
    if (i + 1 >= args.size()) return failure("option " + flag + " needs a value");
    // The next argument is taken as the value whatever it looks like, even when it starts with --.
    const std::string &value = args[++i];
    if (flag == "--from") {
      migrate.from = value;
    } else if (flag == "--to") {
      if (auto problem = postgresUrlProblem(value, true)) return failure("--to: " + *problem);
      migrate.to = value;
    } else if (flag == "--secret") {
      migrate.secretFile = value;
    } else {
      return failure("unknown option " + flag + "; try 'coffermaster-server --help'");
    }
  }
  // --secret may be left out; --from and --to may not.
  if (migrate.from.empty() || migrate.to.empty()) return failure("migrate needs --from <SQLite file> and --to <postgresql:// address>");
  return result;
}

} // namespace

std::optional<ListenAddress> parseListenAddress(std::string_view text) {
  // Splitting at the last colon keeps an IPv6 address's own colons with the host: "[::1]:8787"
  // gives host "[::1]", stripped to "::1", and port 8787.
  const auto colon = text.rfind(':');
  // Position 0 would mean an empty host, so host.front() below always has a character to read.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  auto host = text.substr(0, colon);
  const auto portText = text.substr(colon + 1);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    return std::nullopt; // an IPv6 address must be written in brackets
  }
  int port = -1;
  // from_chars accepts no sign, space or empty text, and the end check rejects trailing text such
  // as "80x"; port 0 passes.
  const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (ec != std::errc{} || end != portText.data() + portText.size() || port < 0 || port > 65535) {
    return std::nullopt;
  }
  return ListenAddress{std::string(host), port};
}

CommandLine parseCommandLine(std::span<const std::string> args) {
  if (args.empty()) return failure("missing command; try 'coffermaster-server --help'");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    return CommandLine{CommandLine::Action::Help, {}, {}, {}};
  }
  if (args[0] == "migrate") return parseMigrate(args);
  if (args[0] != "serve") return failure("unknown command '" + args[0] + "'; try 'coffermaster-server --help'");

  CommandLine result{CommandLine::Action::Serve, {}, {}, {}};
  auto &options = result.options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string &flag = args[i];
    // --help returns Help at once, unless an earlier option has already failed.
    if (flag == "--help" || flag == "-h") return CommandLine{CommandLine::Action::Help, {}, {}, {}};
    if (flag == "--insecure-http") {
      options.insecureHttp = true;
      continue;
    }
    // As in parseMigrate, a value-taking flag in last place fails here.
    if (i + 1 >= args.size()) return failure("option " + flag + " needs a value");
    const std::string &value = args[++i];
    if (flag == "--listen") {
      auto address = parseListenAddress(value);
      if (!address) return failure("--listen expects HOST:PORT, got '" + value + "'");
      options.listen = *address;
    } else if (flag == "--data") {
      if (value.empty()) return failure("--data needs a folder");
      options.dataDir = value;
    } else if (flag == "--web-root") {
      options.webRoot = value;
    } else if (flag == "--config") {
      options.configFile = value;
    } else if (flag == "--tls-cert") {
      options.tlsCertificate = value;
    } else if (flag == "--tls-key") {
      options.tlsKey = value;
    } else if (flag == "--database") {
      if (auto problem = postgresUrlProblem(value, true)) return failure("--database: " + *problem);
      options.databaseUrl = value;
    } else {
      return failure("unknown option " + flag + "; try 'coffermaster-server --help'");
    }
  }
  // Either both TLS files or neither; the files are not opened here.
  if (options.tlsCertificate.has_value() != options.tlsKey.has_value()) {
    return failure("--tls-cert and --tls-key go together");
  }
  // Tokens and hashes must not cross a network in the clear: plain HTTP beyond loopback only
  // when the operator says that a TLS-terminating proxy sits in front.
  if (!options.tlsCertificate && !options.insecureHttp && !isLoopbackHost(options.listen.host)) {
    return failure("listening on " + options.listen.host +
                   " needs --tls-cert and --tls-key, or --insecure-http behind a TLS-terminating proxy");
  }
  return result;
}

std::string listenUrl(const ListenAddress &address, bool tls) {
  const std::string host = address.host.find(':') != std::string::npos ? '[' + address.host + ']' : address.host;
  return (tls ? "https://" : "http://") + host + ':' + std::to_string(address.port);
}

std::string defaultPublicUrl(const ListenAddress &address, bool tls, const std::string &hostName) {
  const bool everyInterface = address.host == "0.0.0.0" || address.host == "::" || address.host.empty();
  if (!everyInterface || hostName.empty()) return listenUrl(address, tls);
  return listenUrl(ListenAddress{hostName, address.port}, tls);
}

bool isLoopbackHost(const std::string &host) {
  // A purely textual test with no name resolution: exactly localhost or ::1, or any text starting
  // with 127.
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

std::string usageText() {
  return R"(Coffermaster server: the self-hosted vault that Coffermaster clients talk to.

Usage:
  coffermaster-server serve [options]
  coffermaster-server migrate --from FILE --to postgresql://... [--secret FILE]
  coffermaster-server --help

Options of serve:
  --listen HOST:PORT   address to listen on (default 127.0.0.1:8787; [::1]:PORT for IPv6;
                       port 0 picks a free port and prints it)
  --data DIR           data folder with the SQLite database, the server's secret and the
                       mail outbox, created on first start (default ./var)
  --database URL       keep the data in PostgreSQL (postgresql://user@host:port/database)
                       instead of the data folder's SQLite file; any number of server
                       processes may share one database (and must share one secret). No
                       password here: use the configuration file, ~/.pgpass or PGPASSWORD
  --web-root DIR       folder of the built page to serve to browsers; paths that are not
                       files answer its index.html
  --config FILE        JSON file with the server's policy: client versions, release notes
                       address, allowed browser origins, request body limit,
                       key-derivation defaults, session and restore periods, rate limits,
                       database, database_connections, secret_file
  --tls-cert FILE      PEM certificate chain; with --tls-key the server speaks HTTPS
  --tls-key FILE       PEM private key of the certificate
  --insecure-http      allow plain HTTP on an address other than loopback (only behind a
                       proxy that terminates TLS)
  --help               show this text

Options of migrate (copies a stopped server's data from SQLite into an empty PostgreSQL
database, with its revisions; the clients keep their sessions and sync state when the new
server uses the old server's secret file):
  --from FILE          the SQLite file (coffermaster.sqlite3 in the old data folder)
  --to URL             the postgresql:// address of the empty database
  --secret FILE        the old server's secret (default: server.secret beside --from)

The server stops cleanly on SIGINT or SIGTERM.
)";
}

} // namespace coffermaster::server
