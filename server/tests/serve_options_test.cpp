#include <gtest/gtest.h>

#include "cli/serve_options.h"

namespace coffermaster::server {
namespace {

struct ListenCase {
  const char *text;
  bool valid;
  const char *host;
  int port;
};

void PrintTo(const ListenCase &c, std::ostream *out) { *out << '"' << c.text << '"'; }

class ListenAddressTest : public ::testing::TestWithParam<ListenCase> {};

TEST_P(ListenAddressTest, ParsesHostAndPortOrRefuses) {
  const auto &c = GetParam();
  const auto parsed = parseListenAddress(c.text);
  ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
  if (c.valid) {
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenAddressTest,
                         ::testing::Values(ListenCase{"127.0.0.1:8787", true, "127.0.0.1", 8787},
                                           ListenCase{"0.0.0.0:0", true, "0.0.0.0", 0},
                                           ListenCase{"[::1]:9000", true, "::1", 9000},
                                           ListenCase{"localhost:65535", true, "localhost", 65535},
                                           ListenCase{"::1:9000", false, "", 0},
                                           ListenCase{"127.0.0.1", false, "", 0},
                                           ListenCase{":8787", false, "", 0},
                                           ListenCase{"127.0.0.1:65536", false, "", 0},
                                           ListenCase{"127.0.0.1:-1", false, "", 0},
                                           ListenCase{"127.0.0.1:80x", false, "", 0},
                                           ListenCase{"[]:80", false, "", 0}));

TEST(CommandLine, ServeTakesEveryOption) {
  const std::vector<std::string> args{"serve",      "--listen", "[::1]:0",   "--data",
                                      "/tmp/data",  "--web-root", "dist",    "--config",
                                      "server.json"};
  const auto parsed = parseCommandLine(args);
  ASSERT_EQ(parsed.action, CommandLine::Action::Serve) << parsed.error;
  EXPECT_EQ(parsed.options.listen.host, "::1");
  EXPECT_EQ(parsed.options.dataDir, "/tmp/data");
  EXPECT_EQ(parsed.options.webRoot, "dist");
  EXPECT_EQ(parsed.options.configFile, "server.json");
}

TEST(CommandLine, DatabaseAndMigrateTakeAPostgresAddressWithoutAPassword) {
  const auto parse = [](std::vector<std::string> args) { return parseCommandLine(args); };
  const auto onPostgres = parse({"serve", "--database", "postgresql://vault@db.example/vault"});
  ASSERT_EQ(onPostgres.action, CommandLine::Action::Serve) << onPostgres.error;
  EXPECT_EQ(onPostgres.options.databaseUrl, "postgresql://vault@db.example/vault");
  EXPECT_FALSE(parse({"serve"}).options.databaseUrl);

  const auto migrate = parse({"migrate", "--from", "var/coffermaster.sqlite3", "--to", "postgres://db.example/vault"});
  ASSERT_EQ(migrate.action, CommandLine::Action::Migrate) << migrate.error;
  EXPECT_EQ(migrate.migrate.from, "var/coffermaster.sqlite3");
  EXPECT_EQ(migrate.migrate.to, "postgres://db.example/vault");
  EXPECT_FALSE(migrate.migrate.secretFile);
  EXPECT_EQ(parse({"migrate", "--from", "a", "--to", "postgresql:///v", "--secret", "s"}).migrate.secretFile, "s");

  for (const auto &args : std::vector<std::vector<std::string>>{
           {"serve", "--database", "db.sqlite3"},
           {"serve", "--database", "postgresql://vault:hunter2@db.example/vault"},
           {"migrate", "--from", "a"},
           {"migrate", "--to", "postgresql:///v"},
           {"migrate", "--from", "a", "--to", "sqlite:///b"},
           {"migrate", "--from", "a", "--to", "postgresql:///v", "--into", "x"}}) {
    const auto parsed = parse(args);
    EXPECT_EQ(parsed.action, CommandLine::Action::Fail) << args.back();
    EXPECT_EQ(parsed.error.find("hunter2"), std::string::npos);
  }
}

TEST(CommandLine, DefaultsSuitALocalInstallation) {
  const std::vector<std::string> args{"serve"};
  const auto parsed = parseCommandLine(args);
  ASSERT_EQ(parsed.action, CommandLine::Action::Serve);
  EXPECT_EQ(parsed.options.listen.host, "127.0.0.1");
  EXPECT_EQ(parsed.options.listen.port, 8787);
  EXPECT_EQ(parsed.options.dataDir, "./var");
  EXPECT_FALSE(parsed.options.webRoot);
}

TEST(CommandLine, RefusesWhatItDoesNotKnowWithAReason) {
  const std::vector<std::vector<std::string>> bad{
      {}, {"start"}, {"serve", "--port", "1"}, {"serve", "--listen"}, {"serve", "--listen", "nowhere"}};
  for (const auto &args : bad) {
    const auto parsed = parseCommandLine(args);
    EXPECT_EQ(parsed.action, CommandLine::Action::Fail);
    EXPECT_FALSE(parsed.error.empty());
  }
}

TEST(CommandLine, PlainHttpBeyondLoopbackNeedsTlsOrAnExplicitFlag) {
  const auto parse = [](std::vector<std::string> args) { return parseCommandLine(args); };
  EXPECT_EQ(parse({"serve", "--listen", "0.0.0.0:8787"}).action, CommandLine::Action::Fail);
  EXPECT_EQ(parse({"serve", "--listen", "[::1]:8787"}).action, CommandLine::Action::Serve);
  const auto proxied = parse({"serve", "--listen", "0.0.0.0:8787", "--insecure-http"});
  ASSERT_EQ(proxied.action, CommandLine::Action::Serve) << proxied.error;
  EXPECT_TRUE(proxied.options.insecureHttp);
  const auto tls = parse({"serve", "--listen", "0.0.0.0:443", "--tls-cert", "c.pem", "--tls-key", "k.pem"});
  ASSERT_EQ(tls.action, CommandLine::Action::Serve) << tls.error;
  EXPECT_EQ(tls.options.tlsCertificate, "c.pem");
  EXPECT_EQ(parse({"serve", "--tls-cert", "c.pem"}).action, CommandLine::Action::Fail);
}

TEST(PublicUrl, DefaultsToWhereTheServerListens) {
  EXPECT_EQ(defaultPublicUrl({"127.0.0.1", 8787}, false, "vault"), "http://127.0.0.1:8787");
  EXPECT_EQ(defaultPublicUrl({"192.168.1.20", 9000}, true, "vault"), "https://192.168.1.20:9000");
  EXPECT_EQ(defaultPublicUrl({"::1", 9000}, false, "vault"), "http://[::1]:9000");
  EXPECT_EQ(defaultPublicUrl({"0.0.0.0", 443}, true, "vault.lan"), "https://vault.lan:443");
  EXPECT_EQ(defaultPublicUrl({"::", 8787}, true, "vault.lan"), "https://vault.lan:8787");
  EXPECT_EQ(defaultPublicUrl({"0.0.0.0", 8787}, false, ""), "http://0.0.0.0:8787");
}

TEST(CommandLine, HelpNamesEveryOption) {
  const std::vector<std::string> args{"serve", "--help"};
  EXPECT_EQ(parseCommandLine(args).action, CommandLine::Action::Help);
  for (const char *option :
       {"--listen", "--data", "--web-root", "--config", "--tls-cert", "--tls-key", "--insecure-http", "--database",
        "migrate", "--from", "--to", "--secret", "--help"}) {
    EXPECT_NE(usageText().find(option), std::string::npos) << option;
  }
}

} // namespace
} // namespace coffermaster::server
