/*
 * Tests how a second launch hands its arguments to a running shell. It covers the launch message,
 * encoded as one line ending in a line feed, and the per-user socket path. It also covers
 * claimInstance, which either becomes the first instance with a listener, forwards the message to
 * a listener already there, or runs alone when no socket can be used. The claim tests build a
 * QCoreApplication per test and wait with QTest::qWaitFor, which processes events so the first
 * instance's listener can take the forwarded message.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "single_instance/instance_claim.h"
#include "single_instance/instance_socket.h"
#include "single_instance/launch_message.h"

namespace coffermaster::shell {
namespace {

// The third argument holds a line feed and non-ASCII characters, so the round trip also checks
// escaping and UTF-8.
const LaunchMessage kLaunch{{QStringLiteral("/usr/bin/coffermaster"), QStringLiteral("coffermaster://einladung/abc"),
                             QStringLiteral("zwei\nZeilen \u00e4\u20ac")},
                            QStringLiteral("/home/ada")};

TEST(LaunchMessage, TravelsAsOneLineAndComesBackUnchanged) {
  const QByteArray line = encodeLaunchMessage(kLaunch);
  EXPECT_TRUE(line.endsWith('\n'));
  EXPECT_EQ(line.count('\n'), 1) << "a line feed inside an argument is escaped";
  EXPECT_EQ(decodeLaunchMessage(line), kLaunch);
  // A line without its final line feed must decode as well.
  EXPECT_EQ(decodeLaunchMessage(line.chopped(1)), kLaunch);
}

TEST(LaunchMessage, RefusesAnythingElse) {
  // Each entry must be refused: empty input, text that is not JSON, a JSON array, a missing field,
  // arguments that are not an array of strings, a non-string working directory, and a line longer
  // than kLaunchMessageMaxBytes because of one long argument.
  const std::vector<QByteArray> refused{
      "",
      "not json\n",
      "[\"coffermaster\"]\n",
      "{\"workingDirectory\":\"/\"}\n",
      "{\"arguments\":[\"a\"]}\n",
      "{\"arguments\":\"a\",\"workingDirectory\":\"/\"}\n",
      "{\"arguments\":[1],\"workingDirectory\":\"/\"}\n",
      "{\"arguments\":[\"a\"],\"workingDirectory\":7}\n",
      "{\"arguments\":[\"" + QByteArray(kLaunchMessageMaxBytes, 'a') + "\"],\"workingDirectory\":\"/\"}\n",
  };
  // left(60) keeps the oversized case's failure message short.
  for (const QByteArray &line : refused) EXPECT_FALSE(decodeLaunchMessage(line)) << line.left(60).toStdString();
}

TEST(InstanceSocket, IsPrivateToTheUserAndTheConfigurationFolder) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("USER"), QStringLiteral("ada"));
  const QString config = QStringLiteral("/home/ada/.config/com.tovaluna.coffermaster");

  // Without XDG_RUNTIME_DIR the socket goes into the configuration folder, named with the user
  // name.
  const QString inConfig = instanceSocketPath(environment, config);
  EXPECT_TRUE(inConfig.startsWith(config + QStringLiteral("/com.tovaluna.coffermaster-ada-"))) << inConfig.toStdString();

  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/1000"));
  const QString inRuntime = instanceSocketPath(environment, config);
  EXPECT_TRUE(inRuntime.startsWith(QStringLiteral("/run/user/1000/com.tovaluna.coffermaster-ada-")));
  // The same inputs give the same path, so a later launch finds the first one. A different
  // configuration folder gives a different path.
  EXPECT_EQ(inRuntime, instanceSocketPath(environment, config)) << "the same for every launch";
  EXPECT_NE(inRuntime, instanceSocketPath(environment, config + QStringLiteral("-test")));

  // A user name with dots, a slash and a space must not add a folder level below the runtime
  // folder.
  environment.insert(QStringLiteral("USER"), QStringLiteral("../evil user"));
  const QString odd = instanceSocketPath(environment, config);
  EXPECT_FALSE(odd.mid(QStringLiteral("/run/user/1000/").size()).contains(u'/')) << odd.toStdString();
}

/// Claims need an event loop on the listening side, as in the shell.
class InstanceClaimTest : public ::testing::Test {
protected:
  // QCoreApplication needs argc and argv to stay valid while it lives, so they are members
  // declared before m_application and built before it.
  int m_argc = 1;
  char m_program[16] = "shell_tests";
  char *m_argv[2] = {m_program, nullptr};
  QCoreApplication m_application{m_argc, m_argv};
  QTemporaryDir m_folder;
  // Relies on m_folder being declared, and so built, before this member.
  QString m_socket = m_folder.filePath(QStringLiteral("instance"));
};

TEST_F(InstanceClaimTest, TheSecondLaunchHandsItsArgumentsToTheFirst) {
  InstanceClaim first = claimInstance(m_socket, LaunchMessage{{QStringLiteral("coffermaster")}, QStringLiteral("/")});
  ASSERT_EQ(first.outcome, InstanceClaim::Outcome::First) << first.problem.toStdString();

  const InstanceClaim second = claimInstance(m_socket, kLaunch);
  EXPECT_EQ(second.outcome, InstanceClaim::Outcome::Forwarded) << second.problem.toStdString();
  // A launch that forwards its message holds no listener.
  EXPECT_FALSE(second.listener);

  QList<LaunchMessage> received;
  // The handler is set only after the second claim has returned, and the test still expects the
  // forwarded message to arrive.
  first.listener->setHandler([&received](const LaunchMessage &launch) { received.append(launch); });
  // Processes events for up to five seconds until the message arrives.
  EXPECT_TRUE(QTest::qWaitFor([&received] { return !received.isEmpty(); }, 5000));
  EXPECT_EQ(received, QList<LaunchMessage>{kLaunch});
}

TEST_F(InstanceClaimTest, ASocketLeftBehindByACrashedInstanceIsTakenOver) {
  // An empty ordinary file at the socket path, as a crash might leave behind. The claim must still
  // make this launch the first instance.
  QFile leftover(m_socket);
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.close();
  const InstanceClaim claim = claimInstance(m_socket, kLaunch);
  EXPECT_EQ(claim.outcome, InstanceClaim::Outcome::First) << claim.problem.toStdString();
}

TEST_F(InstanceClaimTest, AnUnusableSocketPlaceMeansRunningAlone) {
  // The parent folders do not exist, so no socket can be made there.
  const InstanceClaim claim = claimInstance(m_folder.filePath(QStringLiteral("missing/folder/instance")), kLaunch);
  EXPECT_EQ(claim.outcome, InstanceClaim::Outcome::Alone);
  // Running alone comes with a problem text that explains why.
  EXPECT_FALSE(claim.problem.isEmpty());
}

} // namespace
} // namespace coffermaster::shell
