/*
 * Tests how invitation deep links are read. invitationToken accepts exactly one link shape and
 * returns its token. firstInvitationToken takes the token of the first valid link in a list.
 * deepLinkArguments picks candidate URLs out of the command line. DeepLinkInbox passes a valid
 * token to PendingInvitation, a single slot that a command later takes once, and then triggers the
 * raise and announce callbacks. A list with no valid link yields one log line and leaves the slot
 * unchanged.
 */
#include <gtest/gtest.h>

#include "deep_link/deep_link_commands.h"
#include "deep_link/deep_link_inbox.h"
#include "deep_link/invitation_link.h"

namespace coffermaster::shell {
namespace {

// 43 characters drawn from letters, digits, '-' and '_'. The "42 characters" and "44 characters"
// cases below check that the length must match exactly.
const QString kToken = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde");
const QString kOtherToken = QStringLiteral("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz");
const QString kLink = QStringLiteral("coffermaster://einladung/") + kToken;

TEST(InvitationLink, AcceptsTheOneShapeOfLink) {
  ASSERT_EQ(kToken.size(), kInvitationTokenLength);
  // The scheme is compared without regard to case, an empty port counts as no port, surrounding
  // whitespace is trimmed, and "./" segments are resolved before the path is checked.
  const QStringList accepted{
      kLink,
      QStringLiteral("COFFERMASTER://einladung/") + kToken, // parsing lower-cases the scheme
      QStringLiteral("CofferMaster://einladung/") + kToken,
      QStringLiteral("coffermaster://einladung:/") + kToken, // an empty port is no port
      QStringLiteral("  ") + kLink + QStringLiteral("\n"),   // the URL standard trims these
      QStringLiteral("coffermaster://einladung/./") + kToken, // and resolves dot segments
  };
  for (const QString &link : accepted) EXPECT_EQ(invitationToken(link), kToken) << link.toStdString();
}

TEST(InvitationLink, DiscardsEverythingElse) {
  const QString base = QStringLiteral("coffermaster://einladung/");
  // The host is compared with case and is not percent-decoded. The link must not carry
  // credentials, a port, a query or a fragment, even an empty one. The path must be a single
  // segment of exactly 43 allowed characters. Replacing character 20 with '/' keeps the length but
  // splits the path into two segments.
  const std::vector<std::pair<const char *, QString>> refused{
      {"empty", QString()},
      {"overlong", kLink + QStringLiteral("?") + QString(60, u'a')},
      {"no URL", QStringLiteral("einladung/") + kToken},
      {"other scheme", QStringLiteral("https://einladung/") + kToken},
      {"scheme without authority", QStringLiteral("coffermaster:einladung/") + kToken},
      {"host in capitals", QStringLiteral("coffermaster://EINLADUNG/") + kToken},
      {"other host", QStringLiteral("coffermaster://invite/") + kToken},
      {"percent-encoded host", QStringLiteral("coffermaster://einl%61dung/") + kToken},
      {"user name", QStringLiteral("coffermaster://ada@einladung/") + kToken},
      {"password", QStringLiteral("coffermaster://:pw@einladung/") + kToken},
      {"port", QStringLiteral("coffermaster://einladung:8080/") + kToken},
      {"bad port", QStringLiteral("coffermaster://einladung:x/") + kToken},
      {"query", kLink + QStringLiteral("?a=b")},
      {"empty query", kLink + QStringLiteral("?")},
      {"fragment", kLink + QStringLiteral("#top")},
      {"empty fragment", kLink + QStringLiteral("#")},
      {"trailing slash", kLink + QStringLiteral("/")},
      {"extra segment", base + QStringLiteral("x/") + kToken},
      {"no path", QStringLiteral("coffermaster://einladung")},
      {"empty segment", base},
      {"42 characters", base + kToken.chopped(1)},
      {"44 characters", base + kToken + u'a'},
      {"plus sign", base + kToken.chopped(1) + u'+'},
      {"slash", base + kToken.left(20) + u'/' + kToken.mid(21)},
      {"equals sign", base + kToken.chopped(1) + u'='},
      {"percent-encoding", base + QStringLiteral("%41") + kToken.mid(3)},
      {"non-ASCII", base + kToken.chopped(1) + QStringLiteral("\u00e4")},
      {"dot segments leaving two segments", base + QStringLiteral("a/b/../") + kToken},
  };
  // Every refused link yields an empty result rather than a partial token.
  for (const auto &[why, link] : refused) EXPECT_FALSE(invitationToken(link)) << why;
}

TEST(InvitationLink, TheFirstValidLinkOfAListWins) {
  const QStringList links{QStringLiteral("coffermaster://invite/") + kToken, kLink,
                          QStringLiteral("coffermaster://einladung/") + kOtherToken};
  // The invalid host in the first link is skipped, and the valid kOtherToken link after kToken's
  // is never reached.
  EXPECT_EQ(firstInvitationToken(links), kToken);
  EXPECT_FALSE(firstInvitationToken({QStringLiteral("coffermaster://einladung/x")}));
}

TEST(DeepLinkArguments, KeepOnlyUrlsOfTheSchemeAfterTheProgramName) {
  // The first entry is skipped as the program name even though it has the right scheme. Only later
  // entries with the scheme, in any case, are kept. Their tokens are not validated yet, so ".../x"
  // passes.
  const QStringList arguments{QStringLiteral("coffermaster://program-name"), QStringLiteral("--verbose"), kLink,
                              QStringLiteral("https://example.test/"), QStringLiteral("COFFERMASTER://einladung/x"),
                              QStringLiteral("relative/file.txt")};
  EXPECT_EQ(deepLinkArguments(arguments), (QStringList{kLink, QStringLiteral("COFFERMASTER://einladung/x")}));
}

TEST(PendingInvitation, HoldsTheLatestTokenUntilItIsTaken) {
  PendingInvitation pending;
  EXPECT_FALSE(pending.take());
  // Each replace overwrites the slot, so only kOtherToken is left. A take empties the slot, so the
  // second take finds nothing.
  pending.replace(kToken);
  pending.replace(kOtherToken);
  EXPECT_EQ(pending.take(), kOtherToken);
  EXPECT_FALSE(pending.take());
}

class DeepLinkInboxTest : public ::testing::Test {
protected:
  PendingInvitation m_pending;
  QStringList m_happened;
  // The three callbacks record "raise", "announce" and each log line, in the order they run, so
  // tests can check the order of side effects.
  DeepLinkInbox m_inbox{m_pending,
                        {[this] { m_happened.append(QStringLiteral("raise")); },
                         [this] { m_happened.append(QStringLiteral("announce")); },
                         [this](std::string_view line) { m_happened.append(QString::fromUtf8(line.data(), line.size())); }}};
};

TEST_F(DeepLinkInboxTest, KeepsTheTokenThenRaisesTheWindowAndTellsThePage) {
  // The bad link comes first and is skipped. The token is stored before the window is raised and
  // the page is told.
  m_inbox.handle({QStringLiteral("coffermaster://einladung/bad"), kLink});
  EXPECT_EQ(m_happened, (QStringList{"raise", "announce"}));
  EXPECT_EQ(m_pending.take(), kToken);
}

TEST_F(DeepLinkInboxTest, ALaterLinkReplacesOneNotYetTaken) {
  m_inbox.handle({kLink});
  m_inbox.handle({QStringLiteral("coffermaster://einladung/") + kOtherToken});
  EXPECT_EQ(m_pending.take(), kOtherToken);
}

TEST_F(DeepLinkInboxTest, DiscardsAListWithoutValidLinkWithOneLineAndNothingElse) {
  m_pending.replace(kOtherToken);
  m_inbox.handle({QStringLiteral("coffermaster://EINLADUNG/") + kToken, QStringLiteral("coffermaster://invite/x")});
  // Neither link is valid, so only a single log line is written: no raise, no announce, and the
  // waiting token is untouched.
  EXPECT_EQ(m_happened, QStringList{"Deep Link verworfen\n"});
  EXPECT_EQ(m_pending.take(), kOtherToken) << "a discarded link leaves the waiting token alone";

  m_happened.clear();
  m_inbox.handle({});
  EXPECT_TRUE(m_happened.isEmpty()) << "no links, nothing to discard";
}

TEST(DeepLinkCommands, TakeAnswersTheTokenOnceThenNull) {
  PendingInvitation pending;
  CommandTable table;
  addDeepLinkCommands(table, pending);
  const auto take = [&table] {
    std::optional<CommandResult> answer;
    // The handler answers synchronously, so the answer is set before find's handler returns.
    table.find(QStringLiteral("deep_link_take_invitation"))->handler({}, [&answer](const CommandResult &r) { answer = r; });
    EXPECT_TRUE(answer && answer->ok);
    return answer ? answer->value : QJsonValue();
  };
  pending.replace(kToken);
  EXPECT_EQ(take(), QJsonValue(kToken));
  // The first take empties the slot, so the second take answers JSON null.
  EXPECT_EQ(take(), QJsonValue(QJsonValue::Null));
}

} // namespace
} // namespace coffermaster::shell
