#pragma once
// The exit codes scripts rely on, and the failure that carries one to main(). Each code has a
// stable name, which --json output uses as the error's "code".
//
//   0  success                          6  several entries match (they are listed)
//   1  any other failure                7  the server cannot be reached
//   2  wrong usage                      8  the entry is damaged (cannot be opened)
//   3  not signed in (or session over)  9  the entry has no value in that field
//   4  wrong master password           10  locked: no agent and no way to ask for the password
//   5  no such entry or collection
// `run` ends with the command's own exit status once it has started it (126/127 when it cannot).

#include <stdexcept>
#include <string>
#include <string_view>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

enum class ExitCode : int {
  Success = 0,
  Failed = 1,
  Usage = 2,
  NotSignedIn = 3,
  WrongPassword = 4,
  NotFound = 5,
  Ambiguous = 6,
  Unreachable = 7,
  Damaged = 8,
  NoValue = 9,
  Locked = 10,
};

/// "not_signed_in" for NotSignedIn and so on; the reverse for codes from an answer (unknown: Failed).
std::string_view exitCodeName(ExitCode code);
ExitCode exitCodeNamed(std::string_view name);

/// A failure to report and exit with. `details` (matches of an ambiguous name, say) go into --json output.
class CliFailure : public std::runtime_error {
public:
  CliFailure(ExitCode code, const std::string &message, SecretJson details = nullptr);
  ExitCode code() const noexcept { return m_code; }
  const SecretJson &details() const noexcept { return m_details; }

private:
  ExitCode m_code;
  SecretJson m_details;
};

/// Throws the CliFailure an {"error": {...}} answer stands for; does nothing for any other answer.
void throwIfError(const SecretJson &answer);

} // namespace coffermaster::cli
