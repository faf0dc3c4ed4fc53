/*
 * Checks and runs the four biometric commands against a backend, and registers them in the command
 * table. Each method validates the account text first. All except disable then require the backend
 * to report availability before they act. Backend errors become failures carrying their rejection
 * text. Registration wraps each method in a handler that passes the work to a task runner, so
 * every backend call happens inside a task.
 */
#include "biometric_commands.h"

#include <QThreadPool>

#include "biometric_codec.h"

namespace coffermaster::shell {

namespace {

CommandResult rejected(const BiometricError &error) { return CommandResult::failure(error.rejectionText()); }
CommandResult invalid() { return rejected(BiometricError::of(BiometricError::Kind::Invalid)); }
// A BiometricOutcome holds an error only when the operation failed; an empty one means success.
CommandResult outcome(const BiometricOutcome &result) {
  return result ? rejected(*result) : CommandResult::success();
}

QString text(const QJsonObject &args, const char *name) { return args.value(QLatin1String(name)).toString(); }

} // namespace

CommandResult BiometricCommands::status(const QString &account) const {
  if (!isValidAccount(account)) return invalid();
  const Availability availability = m_backend->availability();
  bool enrolled = false;
  // Enrolment is asked for only when biometrics are available. Otherwise enrolled stays false, and
  // status still succeeds, reporting just the availability code.
  if (availability == Availability::Available) {
    const auto answer = m_backend->isEnrolled(account);
    if (const auto *error = std::get_if<BiometricError>(&answer)) return rejected(*error);
    enrolled = std::get<bool>(answer);
  }
  return CommandResult::success(QJsonObject{{QStringLiteral("availability"), availabilityCode(availability)},
                                            {QStringLiteral("enrolled"), enrolled},
                                            {QStringLiteral("bootTime"), QJsonValue::Null}});
}

CommandResult BiometricCommands::enroll(const QString &account, const QString &secret) const {
  if (!isValidAccount(account)) return invalid();
  // A malformed account and a malformed key both give the same Invalid rejection, and neither
  // reaches the backend.
  const auto key = decodeUnlockKey(secret);
  if (!key) return invalid();
  const Availability availability = m_backend->availability();
  if (availability != Availability::Available) return rejected(BiometricError::unavailable(availability));
  return outcome(m_backend->enroll(account, *key));
}

CommandResult BiometricCommands::unlock(const QString &account) const {
  if (!isValidAccount(account)) return invalid();
  const Availability availability = m_backend->availability();
  if (availability != Availability::Available) return rejected(BiometricError::unavailable(availability));

  // Checking enrolment first means an account without an enrolment is refused with NotFound,
  // without unlock being called.
  const auto enrolled = m_backend->isEnrolled(account);
  if (const auto *error = std::get_if<BiometricError>(&enrolled)) return rejected(*error);
  if (!std::get<bool>(enrolled)) return rejected(BiometricError::of(BiometricError::Kind::NotFound));

  auto unlocked = m_backend->unlock(account);
  // Only Invalidated also removes the enrolment. The result of disable is ignored, and the
  // original error is returned in both cases.
  if (const auto *error = std::get_if<BiometricError>(&unlocked)) {
    if (error->kind != BiometricError::Kind::Invalidated) return rejected(*error);
    m_backend->disable(account); // an invalidated enrolment can never unlock again
    return rejected(*error);
  }
  const SecretBytes &key = std::get<SecretBytes>(unlocked);
  if (key.size() != kUnlockKeyBytes) {
    // A key of the wrong size is no key: drop the enrolment so the page falls back for good.
    m_backend->disable(account);
    return rejected(BiometricError::of(BiometricError::Kind::Invalidated));
  }
  // A 32-byte key encodes to 43 Base64url characters without padding, the same form
  // decodeUnlockKey accepts at enrolment.
  return CommandResult::success(encodeUnlockKey(key));
}

CommandResult BiometricCommands::disable(const QString &account) const {
  if (!isValidAccount(account)) return invalid();
  return outcome(m_backend->disable(account));
}

// The usual runner: Qt's global pool runs each task on a worker thread.
void runOnThreadPool(std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); }

void addBiometricCommands(CommandTable &table, std::shared_ptr<BiometricBackend> backend, TaskRunner run) {
  // A single immutable BiometricCommands is shared by every handler, so it and its backend live as
  // long as any registered command does.
  const auto commands = std::make_shared<const BiometricCommands>(std::move(backend));
  using Work = CommandResult (*)(const BiometricCommands &, const QJsonObject &);
  // Every command answers from a task: a backend may wait on the user (a fingerprint prompt).
  const auto add = [&](const char *name, QList<ArgumentRule> arguments, Work work) {
    table.add({QString::fromLatin1(name), std::move(arguments),
               [run, commands, work](const QJsonObject &args, const Respond &respond) {
                 // The arguments and respond are copied into the task because the handler may
                 // return before the task runs. respond is then called on the runner's thread.
                 run([commands, work, args, respond] { respond(work(*commands, args)); });
               }});
  };
  // text() reads these arguments back by the same names. A value that is not a string reads as
  // empty, and isValidAccount refuses an empty account because it is not 36 bytes.
  const ArgumentRule account{QStringLiteral("account"), ArgumentType::Text};
  const ArgumentRule secret{QStringLiteral("secret"), ArgumentType::Text};
  add("biometric_status", {account}, [](const BiometricCommands &c, const QJsonObject &a) {
    return c.status(text(a, "account"));
  });
  add("biometric_enroll", {account, secret}, [](const BiometricCommands &c, const QJsonObject &a) {
    return c.enroll(text(a, "account"), text(a, "secret"));
  });
  add("biometric_unlock", {account}, [](const BiometricCommands &c, const QJsonObject &a) {
    return c.unlock(text(a, "account"));
  });
  add("biometric_disable", {account}, [](const BiometricCommands &c, const QJsonObject &a) {
    return c.disable(text(a, "account"));
  });
}

} // namespace coffermaster::shell
