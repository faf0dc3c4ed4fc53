#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "updater/update_check.h"

namespace coffermaster::shell {
namespace {

constexpr char kRunning[] = "2.0.1";
constexpr char kTarget[] = "linux-x86_64";

QByteArray feed(const char *version, const QJsonObject &extra = {}) {
  QJsonObject document{{QStringLiteral("version"), QString::fromLatin1(version)},
                       {QStringLiteral("platforms"),
                        QJsonObject{{QString::fromLatin1(kTarget),
                                     QJsonObject{{QStringLiteral("url"), QStringLiteral("https://updates.example/c.tar.gz")},
                                                 {QStringLiteral("signature"), QStringLiteral("sig")}}}}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) document.insert(it.key(), it.value());
  return QJsonDocument(document).toJson();
}

HttpOutcome answer(QByteArray body, int status = 200) { return {true, status, std::move(body)}; }

QString describe(const CommandResult &result) {
  return (result.ok ? QStringLiteral("ok ") : QStringLiteral("rejected ")) +
         (result.value.isString() ? result.value.toString()
                                  : QString::fromUtf8(QJsonDocument(result.value.toObject()).toJson(QJsonDocument::Compact)));
}

CommandResult check(const HttpOutcome &outcome, Pending &pending, std::optional<Pending::CheckTicket> startedWith = {}) {
  return concludeUpdateCheck(outcome, QString::fromLatin1(kRunning), QString::fromLatin1(kTarget), pending,
                             startedWith.value_or(pending.checkStarted()));
}

TEST(UpdateCheck, ChecksTheFeedAddressBeforeFetching) {
  const struct {
    const char *address;
    const char *answer; // nullptr: the feed is fetched
  } cases[] = {
      {"", "ok {\"state\":\"unconfigured\"}"},
      {"  \t ", "ok {\"state\":\"unconfigured\"}"},
      {" https://updates.example/updates/latest.json ", nullptr},
      {"https://127.0.0.1:8443/updates/latest.json", nullptr},
      {"not a url", "rejected invalid_endpoint"},
      {"https://", "rejected invalid_endpoint"},
      {"https://user:secret@updates.example/updates/latest.json", "rejected invalid_endpoint"},
      {"https://user@updates.example/updates/latest.json", "rejected invalid_endpoint"},
      {"http://updates.example/updates/latest.json", "rejected invalid_endpoint"},
      {"http://127.0.0.1:8080/updates/latest.json", "rejected invalid_endpoint"},
      {"http://localhost/updates/latest.json", "rejected invalid_endpoint"},
      {"http://[::1]/updates/latest.json", "rejected invalid_endpoint"},
      {"ftp://updates.example/updates/latest.json", "rejected invalid_endpoint"},
      {"file:///updates/latest.json", "rejected invalid_endpoint"},
  };
  for (const auto &testCase : cases) {
    const auto answered = answerWithoutFetch(checkFeedEndpoint(QString::fromLatin1(testCase.address)));
    if (testCase.answer) {
      ASSERT_TRUE(answered) << testCase.address;
      EXPECT_EQ(describe(*answered), QString::fromUtf8(testCase.answer)) << testCase.address;
    } else {
      EXPECT_FALSE(answered) << testCase.address;
    }
  }
}

TEST(UpdateCheck, MapsEveryFeedAnswerToItsResult) {
  QJsonObject otherPlatformOnly{{QStringLiteral("platforms"), QJsonObject{{QStringLiteral("windows-x86_64"), QJsonObject{}}}}};
  const struct {
    const char *name;
    HttpOutcome outcome;
    const char *result;
  } cases[] = {
      {"newer", answer(feed("2.1.0", {{QStringLiteral("notes"), QStringLiteral("Faster")},
                                      {QStringLiteral("pub_date"), QStringLiteral("2025-03-01T09:30:00Z")}})),
       R"(ok {"info":{"date":"2025-03-01 9:30:00.0 +00:00:00","notes":"Faster","version":"2.1.0"},"state":"available"})"},
      {"newer without notes or date", answer(feed("2.0.2", {{QStringLiteral("notes"), QJsonValue::Null}})),
       R"(ok {"info":{"date":null,"notes":null,"version":"2.0.2"},"state":"available"})"},
      {"same", answer(feed("2.0.1")), R"(ok {"state":"up_to_date"})"},
      {"older", answer(feed("1.9.0")), R"(ok {"state":"up_to_date"})"},
      {"pre-release of the running version", answer(feed("2.0.1-rc.1")), R"(ok {"state":"up_to_date"})"},
      {"no answer", HttpOutcome{false, 0, {}}, "rejected check_failed"},
      {"HTTP 404", answer(feed("2.1.0"), 404), "rejected check_failed"},
      {"HTTP 500", answer(feed("2.1.0"), 500), "rejected check_failed"},
      {"not JSON", answer("<html>"), "rejected check_failed"},
      {"JSON array", answer("[]"), "rejected check_failed"},
      {"invalid version", answer(feed("2.1")), "rejected check_failed"},
      {"invalid date", answer(feed("2.1.0", {{QStringLiteral("pub_date"), QStringLiteral("1 March")}})), "rejected check_failed"},
      {"notes not text", answer(feed("2.1.0", {{QStringLiteral("notes"), 5}})), "rejected check_failed"},
      {"no entry for this platform", answer(feed("2.1.0", otherPlatformOnly)), "rejected check_failed"},
  };
  for (const auto &testCase : cases) {
    Pending pending;
    EXPECT_EQ(describe(check(testCase.outcome, pending)), QString::fromUtf8(testCase.result)) << testCase.name;
  }
}

TEST(UpdateCheck, RefusesDownloadsOutsideHttps) {
  for (const char *url : {"http://updates.example/c.tar.gz", "https://user:pw@updates.example/c.tar.gz", "c.tar.gz", ""}) {
    const QByteArray document = QByteArray(feed("2.1.0")).replace("https://updates.example/c.tar.gz", url);
    Pending pending;
    EXPECT_EQ(describe(check(answer(document), pending)), QStringLiteral("rejected check_failed")) << url;
  }
}

TEST(UpdateCheck, KeepsOnlyTheUpdateTheLastSuccessfulCheckFound) {
  Pending pending;
  check(answer(feed("2.1.0")), pending);
  check(answer(feed("2.1.0")), pending);
  check(HttpOutcome{false, 0, {}}, pending); // a failed check changes nothing
  const auto taken = pending.take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->version, QStringLiteral("2.1.0"));
  EXPECT_EQ(taken->downloadUrl, QUrl(QStringLiteral("https://updates.example/c.tar.gz")));
  EXPECT_EQ(taken->signature, QStringLiteral("sig"));
  EXPECT_FALSE(pending.take()) << "two checks of one release leave one update";

  check(answer(feed("2.1.0")), pending);
  check(answer(feed("2.2.0")), pending);
  EXPECT_EQ(pending.take()->version, QStringLiteral("2.2.0"));

  check(answer(feed("2.1.0")), pending);
  check(answer(feed("2.0.1")), pending);
  EXPECT_FALSE(pending.take()) << "nothing newer drops the update found before";
}

TEST(UpdateCheck, AnAnswerThatOutlivedAnInstallDoesNotBringItsUpdateBack) {
  // The page checks on its own at start; a check of the user's finds the update, the install
  // takes it (and is refused); then the page's check answers.
  Pending pending;
  const auto pagesCheck = pending.checkStarted();
  check(answer(feed("2.1.0")), pending);
  ASSERT_TRUE(pending.take());
  EXPECT_TRUE(describe(check(answer(feed("2.1.0")), pending, pagesCheck)).startsWith(QStringLiteral("ok {\"info\"")))
      << "the answer itself still tells what the feed offers";
  EXPECT_FALSE(pending.take()) << "only a check started after the install may offer it again";

  const auto staleUpToDate = pending.checkStarted();
  check(answer(feed("2.1.0")), pending);
  pending.take();
  check(answer(feed("2.2.0")), pending);
  check(answer(feed("2.0.1")), pending, staleUpToDate);
  EXPECT_EQ(pending.take()->version, QStringLiteral("2.2.0")) << "nor clear what a later check found";
}

} // namespace
} // namespace coffermaster::shell
