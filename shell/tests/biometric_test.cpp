/*
 * Tests the biometric command layer against a scripted backend that records each call by name and
 * returns the answers and errors set in its fields. The codec is covered first: rejection texts,
 * the account format and the key text. The commands are then checked for the order of their checks
 * (validation before any backend call, availability before enrolment), for dropping an invalidated
 * enrolment, and against the unsupported backend. Last, the command table is checked to register
 * every command with its argument names and to answer only once the queued task has run.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include "biometric/biometric_codec.h"
#include "biometric/biometric_commands.h"
#include "biometric/unsupported_backend.h"
#include "support/scripted_biometric_backend.h"

namespace coffermaster::shell {
namespace {

using testing::ScriptedBiometricBackend;
using Kind = BiometricError::Kind;

// The lower-case form is valid; its toUpper() form is used below as an invalid account.
const QString kAccount = QStringLiteral("3f2c9a4e-7b1d-4c8e-9f0a-12ab34cd56ef");
// 32 bytes 0x00..0x1f as Base64url without padding.
const QString kKeyText = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8");

// Fills byte i with the value i, so bytes(32) holds the same bytes that kKeyText encodes.
SecretBytes bytes(std::size_t count) {
  SecretBytes result(count);
  for (std::size_t i = 0; i < count; ++i) result.data()[i] = static_cast<std::uint8_t>(i);
  return result;
}

// EXPECT_FALSE records a failure but lets the test go on; the rejection text is the result's
// value.
QString rejection(const CommandResult &result) {
  EXPECT_FALSE(result.ok);
  return result.value.toString();
}

// Each test gets a fresh backend. The commands share it through shared_ptr, so a test can change
// the backend's answers after the commands are built.
class BiometricCommandsTest : public ::testing::Test {
protected:
  std::shared_ptr<ScriptedBiometricBackend> m_backend = std::make_shared<ScriptedBiometricBackend>();
  BiometricCommands m_commands{m_backend};
};

// Even Available maps to "unavailable:available", and failed() puts its detail after "failed:"
// unchanged, colon included.
TEST(BiometricCodes, NameEveryAvailabilityAndError) {
  const std::vector<std::pair<BiometricError, QString>> cases{
      {BiometricError::of(Kind::Invalid), "invalid"},
      {BiometricError::unavailable(Availability::Available), "unavailable:available"},
      {BiometricError::unavailable(Availability::Unsigned), "unavailable:unsigned"},
      {BiometricError::unavailable(Availability::NoBiometry), "unavailable:no_biometry"},
      {BiometricError::unavailable(Availability::NotEnrolled), "unavailable:not_enrolled"},
      {BiometricError::unavailable(Availability::LockedOut), "unavailable:locked_out"},
      {BiometricError::unavailable(Availability::Unsupported), "unavailable:unsupported"},
      {BiometricError::of(Kind::Cancelled), "cancelled"},
      {BiometricError::of(Kind::AuthFailed), "auth_failed"},
      {BiometricError::of(Kind::NotFound), "not_found"},
      {BiometricError::of(Kind::Invalidated), "invalidated"},
      {BiometricError::failed(QStringLiteral("tpm: busy")), "failed:tpm: busy"},
  };
  for (const auto &[error, text] : cases) EXPECT_EQ(error.rejectionText(), text);
}

TEST(BiometricAccount, AcceptsOnlyThirtySixLowerCaseHexOrHyphenBytes) {
  EXPECT_TRUE(isValidAccount(kAccount));
  // Thirty-six hyphens pass because only the length and the character set are checked.
  EXPECT_TRUE(isValidAccount(QString(36, u'-'))) << "hyphen places are not checked";
  // Each case breaks one rule: upper case, braces, one character short, one too many, a 'g', a
  // non-ASCII letter, empty.
  for (const QString &account : {QStringLiteral("3F2C9A4E-7B1D-4C8E-9F0A-12AB34CD56EF"),
                                 QStringLiteral("{3f2c9a4e-7b1d-4c8e-9f0a-12ab34cd56e}"),
                                 kAccount.chopped(1), kAccount + u'0', QStringLiteral("3f2c9a4e-7b1d-4c8e-9f0a-12ab34cd56eg"),
                                 QStringLiteral("3f2c9a4e-7b1d-4c8e-9f0a-12ab34cd56\u00e9"), QString()}) {
    EXPECT_FALSE(isValidAccount(account)) << account.toStdString();
  }
}

TEST(BiometricKeyText, DecodesStrictlyAndEncodesWithoutPadding) {
  // Decoding gives 32 bytes ending in 31, and encoding them gives back the same text.
  const auto key = decodeUnlockKey(kKeyText);
  ASSERT_TRUE(key);
  ASSERT_EQ(key->size(), kUnlockKeyBytes);
  EXPECT_EQ(key->data()[31], 31);
  EXPECT_EQ(encodeUnlockKey(*key), kKeyText);

  // The last two cases are an embedded blank and the empty text.
  for (const QString &text : {kKeyText + u'=',                                  // padding
                              kKeyText.left(42),                                // 31 bytes
                              kKeyText + QStringLiteral("AA"),                  // 33 bytes (44 characters)
                              kKeyText.left(42) + u'+',                         // standard alphabet
                              kKeyText.chopped(1) + u'h',                       // unused bits set
                              kKeyText.left(20) + u' ' + kKeyText.mid(21), QString()}) {
    EXPECT_FALSE(decodeUnlockKey(text)) << text.toStdString();
  }
}

// Each of the four commands rejects the upper-case account before any backend call.
TEST_F(BiometricCommandsTest, RefusesAnInvalidAccountBeforeAskingTheBackend) {
  const QString upper = kAccount.toUpper();
  EXPECT_EQ(rejection(m_commands.status(upper)), "invalid");
  EXPECT_EQ(rejection(m_commands.enroll(upper, kKeyText)), "invalid");
  EXPECT_EQ(rejection(m_commands.unlock(upper)), "invalid");
  EXPECT_EQ(rejection(m_commands.disable(upper)), "invalid");
  EXPECT_TRUE(m_backend->calls.isEmpty()) << m_backend->calls.join(' ').toStdString();
}

TEST_F(BiometricCommandsTest, StatusAsksForEnrolmentOnlyWhenAvailable) {
  // Enrols directly in the backend's map, bypassing the enroll command.
  m_backend->enrolled.emplace(kAccount, bytes(32));
  const auto available = m_commands.status(kAccount);
  ASSERT_TRUE(available.ok);
  EXPECT_EQ(available.value.toObject(),
            (QJsonObject{{"availability", "available"}, {"enrolled", true}, {"bootTime", QJsonValue::Null}}));

  // Cleared so that the check below sees only this status call.
  m_backend->calls.clear();
  m_backend->availabilityAnswer = Availability::LockedOut;
  const auto lockedOut = m_commands.status(kAccount);
  EXPECT_EQ(lockedOut.value.toObject(),
            (QJsonObject{{"availability", "locked_out"}, {"enrolled", false}, {"bootTime", QJsonValue::Null}}));
  // When availability is not Available, status asks nothing else and reports enrolled as false.
  EXPECT_EQ(m_backend->calls, QStringList{"availability"});

  m_backend->availabilityAnswer = Availability::Available;
  m_backend->isEnrolledError = BiometricError::failed(QStringLiteral("store"));
  // An error from the enrolment query rejects the whole status with its text.
  EXPECT_EQ(rejection(m_commands.status(kAccount)), "failed:store");
}

TEST_F(BiometricCommandsTest, EnrollChecksTheKeyBeforeAvailabilityAndHandsOverItsBytes) {
  // A padded key is rejected before any backend call.
  EXPECT_EQ(rejection(m_commands.enroll(kAccount, kKeyText + u'=')), "invalid");
  EXPECT_TRUE(m_backend->calls.isEmpty());

  m_backend->availabilityAnswer = Availability::NotEnrolled;
  // Any availability other than Available rejects enrolment with its "unavailable:" code.
  EXPECT_EQ(rejection(m_commands.enroll(kAccount, kKeyText)), "unavailable:not_enrolled");

  m_backend->availabilityAnswer = Availability::Available;
  m_backend->enrollError = BiometricError::of(Kind::Cancelled);
  EXPECT_EQ(rejection(m_commands.enroll(kAccount, kKeyText)), "cancelled");

  m_backend->enrollError.reset();
  const auto enrolled = m_commands.enroll(kAccount, kKeyText);
  EXPECT_TRUE(enrolled.ok);
  EXPECT_EQ(enrolled.value, QJsonValue(QJsonValue::Null));
  // Re-encoding what the backend stored gives kKeyText, so the backend received exactly the
  // decoded bytes.
  EXPECT_EQ(encodeUnlockKey(m_backend->enrolled.at(kAccount)), kKeyText);
}

TEST_F(BiometricCommandsTest, UnlockReturnsTheEnrolledKeyAsText) {
  // Enrolling through the command means unlock reads what enroll stored.
  ASSERT_TRUE(m_commands.enroll(kAccount, kKeyText).ok);
  const auto unlocked = m_commands.unlock(kAccount);
  ASSERT_TRUE(unlocked.ok);
  EXPECT_EQ(unlocked.value.toString(), kKeyText);
}

TEST_F(BiometricCommandsTest, UnlockRejectsWithTheBackendsCode) {
  struct Case {
    const char *name;
    Availability availability;
    bool enrolled;
    std::optional<BiometricError> isEnrolledError;
    std::optional<BiometricError> unlockError;
    QString rejection;
  };
  // One case per path: availability fails first, an empty store gives not_found, and errors from
  // the enrolment query or from unlock are passed on.
  const std::vector<Case> cases{
      {"unavailable", Availability::NoBiometry, true, {}, {}, "unavailable:no_biometry"},
      {"nothing enrolled", Availability::Available, false, {}, {}, "not_found"},
      {"enrolment unreadable", Availability::Available, true, BiometricError::of(Kind::AuthFailed), {}, "auth_failed"},
      {"cancelled", Availability::Available, true, {}, BiometricError::of(Kind::Cancelled), "cancelled"},
      {"wrong finger", Availability::Available, true, {}, BiometricError::of(Kind::AuthFailed), "auth_failed"},
      {"other failure", Availability::Available, true, {}, BiometricError::failed("x"), "failed:x"},
  };
  for (const auto &c : cases) {
    ScriptedBiometricBackend &backend = *m_backend;
    backend.enrolled.clear();
    if (c.enrolled) backend.enrolled.emplace(kAccount, bytes(32));
    backend.availabilityAnswer = c.availability;
    backend.isEnrolledError = c.isEnrolledError;
    backend.unlockError = c.unlockError;
    backend.calls.clear();
    EXPECT_EQ(rejection(m_commands.unlock(kAccount)), c.rejection) << c.name;
    // None of these failures removes the enrolment.
    EXPECT_FALSE(backend.calls.contains("disable")) << c.name << ": only an invalidated enrolment is dropped";
  }
}

// Two passes: the backend reports Invalidated for a 32-byte key, or returns a 31-byte key without
// an error. Both reject with "invalidated" and end with a disable call.
TEST_F(BiometricCommandsTest, UnlockDropsAnInvalidatedEnrolmentOrAKeyOfTheWrongSize) {
  for (const bool reportedInvalidated : {true, false}) {
    m_backend->enrolled.clear();
    m_backend->enrolled.emplace(kAccount, bytes(reportedInvalidated ? 32 : 31));
    if (reportedInvalidated) m_backend->unlockError = BiometricError::of(Kind::Invalidated);
    // A failing disable does not change the rejection.
    m_backend->disableError = BiometricError::failed("ignored"); // its outcome does not matter
    m_backend->calls.clear();

    EXPECT_EQ(rejection(m_commands.unlock(kAccount)), "invalidated");
    EXPECT_EQ(m_backend->calls.last(), "disable");
    // Reset so the second pass returns its 31-byte key without an error.
    m_backend->unlockError.reset();
  }
  // With disable succeeding, status afterwards shows the account as not enrolled.
  m_backend->disableError.reset();
  m_backend->unlockError = BiometricError::of(Kind::Invalidated);
  EXPECT_EQ(rejection(m_commands.unlock(kAccount)), "invalidated");
  EXPECT_FALSE(m_commands.status(kAccount).value.toObject().value("enrolled").toBool());
}

// Disable runs even when the feature is unsupported, and the backend's not_found is passed on. The
// call log holds only the two disable calls, with no availability query.
TEST_F(BiometricCommandsTest, DisableDoesNotConsultAvailability) {
  m_backend->availabilityAnswer = Availability::Unsupported;
  EXPECT_TRUE(m_commands.disable(kAccount).ok);
  m_backend->disableError = BiometricError::of(Kind::NotFound);
  EXPECT_EQ(rejection(m_commands.disable(kAccount)), "not_found");
  EXPECT_EQ(m_backend->calls, (QStringList{"disable", "disable"}));
}

// The unsupported backend shows the feature as unsupported and not enrolled, rejects enroll and
// unlock with its code, and lets disable succeed.
TEST(UnsupportedBiometricBackend, ShowsTheFeatureAsUnavailableAndLetsDisableSucceed) {
  const BiometricCommands commands(std::make_shared<UnsupportedBiometricBackend>());
  EXPECT_EQ(commands.status(kAccount).value.toObject(),
            (QJsonObject{{"availability", "unsupported"}, {"enrolled", false}, {"bootTime", QJsonValue::Null}}));
  EXPECT_EQ(rejection(commands.enroll(kAccount, kKeyText)), "unavailable:unsupported");
  EXPECT_EQ(rejection(commands.unlock(kAccount)), "unavailable:unsupported");
  EXPECT_TRUE(commands.disable(kAccount).ok);
}

// The scheduler queues each task instead of running it, so the test controls when handlers answer.
TEST(BiometricCommandTable, RunsEveryCommandAsATaskWithItsArguments) {
  CommandTable table;
  std::vector<std::function<void()>> tasks;
  addBiometricCommands(table, std::make_shared<UnsupportedBiometricBackend>(),
                       [&tasks](std::function<void()> task) { tasks.push_back(std::move(task)); });
  const std::vector<std::pair<QString, QStringList>> expected{{"biometric_status", {"account"}},
                                                              {"biometric_enroll", {"account", "secret"}},
                                                              {"biometric_unlock", {"account"}},
                                                              {"biometric_disable", {"account"}}};
  for (const auto &[name, arguments] : expected) {
    const Command *command = table.find(name);
    ASSERT_NE(command, nullptr) << name.toStdString();
    QStringList names;
    for (const auto &argument : command->arguments) names.append(argument.name);
    EXPECT_EQ(names, arguments);

    std::optional<CommandResult> answer;
    // Both arguments are passed to every command; each command reads the ones it needs.
    command->handler(QJsonObject{{"account", kAccount}, {"secret", kKeyText}},
                     [&answer](const CommandResult &result) { answer = result; });
    // No command may answer synchronously; the answer comes only once the queued task has run.
    EXPECT_FALSE(answer) << "answered inside the dispatch";
    ASSERT_EQ(tasks.size(), 1u);
    // exchange empties the queue, so the next command's check for exactly one task still holds.
    std::exchange(tasks, {}).front()();
    EXPECT_TRUE(answer) << name.toStdString();
  }
}

} // namespace
} // namespace coffermaster::shell
