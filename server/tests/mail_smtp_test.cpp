// Mail through an SMTP relay: the invitation reaches the relay over TLS with the links a person
// needs, and a relay that refuses, is not there, cannot be trusted or offers no TLS leaves the
// invitation in place with mail_sent false and the credentials unsent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "outbox.h"
#include "sharing_fixture.h"
#include "smtp_relay.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

const SmtpRelay::Credentials kRelayLogin{"vault", "relay secret 7"};

/// A loopback port that nothing listens on (bound, read and released again).
int closedLoopbackPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

enum class Route { Trusted, Untrusted, Closed };

/// A relay, a server that mails through it, and Alice, who owns the shared collection "Team".
struct RelayedServer {
  RelayedServer(SmtpRelay::Options options, Route route)
      : identity(certificates.path() / "relay-ca.pem"), relay(std::move(options), identity),
        server(configFor(route)), alice(personNamed("Alice")) {
    setUpAdministrator(server.api, alice);
    team = createSharedCollection(server.api, alice, "Team");
  }

  json configFor(Route route) const {
    json smtp{{"url", route == Route::Closed ? "smtp://127.0.0.1:" + std::to_string(closedLoopbackPort()) : relay.url()},
              {"username", kRelayLogin.username},
              {"password", kRelayLogin.password}};
    if (route != Route::Untrusted) smtp["ca_file"] = identity.pemFile().string();
    return {{"public_url", "https://vault.example"},
            {"mail", {{"from", "Coffermaster <noreply@vault.example>"}, {"smtp", smtp}}}};
  }

  ApiAnswer invite(const std::string &email) {
    return server.api.post("/collections/" + team.id + "/invitations", {{"email", email}, {"role", "editor"}}, alice.token);
  }

  TempDir certificates;
  LoopbackCertificate identity;
  SmtpRelay relay;
  SuiteServer server;
  Person alice;
  SharedCollection team;
};

class MailThroughRelay : public ::testing::TestWithParam<SmtpRelay::Security> {};

TEST_P(MailThroughRelay, DeliversTheInvitationWithBothLinksAndSignsInOnlyOverTls) {
  RelayedServer setup({.security = GetParam(), .login = kRelayLogin}, Route::Trusted);
  const auto invited = setup.invite("erin@example.test");
  ASSERT_EQ(invited.status, 201) << invited;
  EXPECT_EQ(invited.body["mail_sent"], true) << setup.server.process.output();

  const auto messages = setup.relay.messages();
  ASSERT_EQ(messages.size(), 1u);
  const RelayedMessage &mail = messages[0];
  EXPECT_EQ(mail.sender, "noreply@vault.example");
  EXPECT_EQ(mail.recipients, std::vector<std::string>{"erin@example.test"});
  for (const char *header : {"From: Coffermaster <noreply@vault.example>\r\n", "To: erin@example.test\r\n",
                             "Subject: Einladung zu Coffermaster\r\n"}) {
    EXPECT_NE(mail.data.find(header), std::string::npos) << header << "\n" << mail.data;
  }
  const std::string token = invitationTokenIn(mail.data);
  ASSERT_EQ(token.size(), 43u) << mail.data;
  EXPECT_NE(mail.data.find("https://vault.example/einladung/" + token + "\r\n"), std::string::npos) << mail.data;
  EXPECT_NE(mail.data.find("coffermaster://einladung/" + token + "\r\n"), std::string::npos) << mail.data;
  EXPECT_EQ(setup.server.api.get("/invitations/" + token).status, 200) << "the mailed token opens the invitation";

  const auto logins = setup.relay.logins();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].username, kRelayLogin.username);
  EXPECT_TRUE(logins[0].overTls);

  // The code mail leaves from the background queue through the same relay.
  ASSERT_EQ(setup.server.api.post("/invitation-codes", {{"email", "erin@example.test"}}).status, 202);
  const auto withCode = setup.relay.awaitMessages(2);
  ASSERT_EQ(withCode.size(), 2u);
  EXPECT_EQ(invitationCodeIn(withCode[1].data).size(), 6u) << withCode[1].data;

  const std::string log = setup.server.process.output();
  EXPECT_EQ(log.find(token), std::string::npos) << log;
  EXPECT_EQ(log.find(invitationCodeIn(withCode[1].data)), std::string::npos) << log;
  EXPECT_EQ(log.find(kRelayLogin.password), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Tls, MailThroughRelay,
                         ::testing::Values(SmtpRelay::Security::StartTls, SmtpRelay::Security::ImplicitTls),
                         [](const auto &tested) {
                           return tested.param == SmtpRelay::Security::StartTls ? "StartTls" : "ImplicitTls";
                         });

struct Undelivered {
  const char *name;
  SmtpRelay::Options relay;
  Route route;
};

void PrintTo(const Undelivered &tested, std::ostream *out) { *out << tested.name; }

class MailNotSent : public ::testing::TestWithParam<Undelivered> {};

TEST_P(MailNotSent, KeepsTheInvitationAndAnswersMailSentFalseWithoutCredentialsInTheClear) {
  RelayedServer setup(GetParam().relay, GetParam().route);
  const auto invited = setup.invite("erin@example.test");
  ASSERT_EQ(invited.status, 201) << invited;
  EXPECT_EQ(invited.body["mail_sent"], false);
  EXPECT_EQ(invited.body["status"], "pending");

  const auto listed = setup.server.api.get("/collections/" + setup.team.id + "/invitations", setup.alice.token);
  ASSERT_EQ(listed.status, 200) << listed;
  ASSERT_EQ(listed.body["invitations"].size(), 1u) << listed;
  EXPECT_EQ(listed.body["invitations"][0]["id"], invited.body["id"]);
  EXPECT_EQ(listed.body["invitations"][0]["email"], "erin@example.test");

  EXPECT_TRUE(setup.relay.messages().empty());
  for (const auto &login : setup.relay.logins()) EXPECT_TRUE(login.overTls) << login.username;
  EXPECT_TRUE(mailsTo(setup.server.data(), "erin@example.test").empty()) << "no fallback into the outbox";
}

const SmtpRelay::Options kStartTls{.security = SmtpRelay::Security::StartTls, .login = kRelayLogin};

INSTANTIATE_TEST_SUITE_P(
    Relays, MailNotSent,
    ::testing::Values(
        Undelivered{"RefusesTheRecipient",
                    {.security = SmtpRelay::Security::StartTls, .login = kRelayLogin,
                     .recipientReply = "550 5.1.1 No such user here"},
                    Route::Trusted},
        Undelivered{"IsNotListening", kStartTls, Route::Closed},
        Undelivered{"HasACertificateOfAnUnknownAuthority", kStartTls, Route::Untrusted},
        Undelivered{"OffersNoTls", {.security = SmtpRelay::Security::PlainOnly, .login = kRelayLogin}, Route::Trusted}),
    [](const auto &tested) { return std::string(tested.param.name); });

} // namespace
} // namespace coffermaster::server
