/*
 * Stands in for a BiometricBackend in tests. A test sets the answers through public fields: the
 * availability answer, a map of enrolled keys per account, and an optional error for each call.
 * When an error is set, the call returns it instead of its normal behaviour. Every override first
 * appends its name to calls under a mutex, so a test can check which calls happened and in what
 * order.
 */
#pragma once
// A biometric backend whose answers a test scripts, and which records what it was asked.

#include <QStringList>
#include <map>
#include <mutex>

#include "biometric/biometric_backend.h"

namespace coffermaster::shell::testing {

class ScriptedBiometricBackend final : public BiometricBackend {
public:
  Availability availabilityAnswer = Availability::Available;
  std::map<QString, SecretBytes> enrolled;         ///< what unlock hands out, per account
  std::optional<BiometricError> isEnrolledError;
  std::optional<BiometricError> enrollError;
  std::optional<BiometricError> unlockError;
  std::optional<BiometricError> disableError;

  QStringList calls; ///< "availability", "isEnrolled", "enroll", "unlock", "disable", in order

  Availability availability() override {
    record(QStringLiteral("availability"));
    return availabilityAnswer;
  }
  BiometricResult<bool> isEnrolled(const QString &account) override {
    record(QStringLiteral("isEnrolled"));
    if (isEnrolledError) return *isEnrolledError;
    return enrolled.count(account) > 0;
  }
  BiometricOutcome enroll(const QString &account, const SecretBytes &key) override {
    record(QStringLiteral("enroll"));
    if (enrollError) return enrollError;
    // Stores a copy of the key, so the caller may release its own.
    enrolled[account] = key.copy();
    return std::nullopt;
  }
  BiometricResult<SecretBytes> unlock(const QString &account) override {
    record(QStringLiteral("unlock"));
    if (unlockError) return *unlockError;
    // at() throws std::out_of_range for an account never enrolled, so a test must enroll the
    // account or set unlockError first.
    return enrolled.at(account).copy();
  }
  BiometricOutcome disable(const QString &account) override {
    record(QStringLiteral("disable"));
    if (disableError) return disableError;
    // Erasing an account that is not there does nothing, so a second disable also succeeds.
    enrolled.erase(account);
    return std::nullopt;
  }

private:
  void record(const QString &call) {
    // The lock keeps appends from several threads from corrupting the list.
    const std::lock_guard lock(m_mutex);
    calls.append(call);
  }

  std::mutex m_mutex;
};

} // namespace coffermaster::shell::testing
