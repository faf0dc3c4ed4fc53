/*
 * Maps each ExitCode to the stable name that --json errors carry as "code", and maps names back to
 * codes. It also turns an answer holding an {"error": {...}} object into a thrown CliFailure. Both
 * lookups scan the one table, so a code missing from it is written as "failed", and an unknown
 * name is read as Failed.
 */
#include "commands/exit_codes.h"

#include <array>
#include <utility>

namespace coffermaster::cli {

namespace {

// The size 11 must equal the number of pairs listed. These names are what throwIfError matches
// against the "code" of an answer.
constexpr std::array<std::pair<ExitCode, std::string_view>, 11> kNames = {{
    {ExitCode::Success, "ok"},
    {ExitCode::Failed, "failed"},
    {ExitCode::Usage, "usage"},
    {ExitCode::NotSignedIn, "not_signed_in"},
    {ExitCode::WrongPassword, "wrong_password"},
    {ExitCode::NotFound, "not_found"},
    {ExitCode::Ambiguous, "ambiguous"},
    {ExitCode::Unreachable, "unreachable"},
    {ExitCode::Damaged, "damaged"},
    {ExitCode::NoValue, "no_value"},
    {ExitCode::Locked, "locked"},
}};

} // namespace

std::string_view exitCodeName(ExitCode code) {
  for (const auto &[value, name] : kNames) {
    if (value == code) return name;
  }
  // Reached by any value outside the table, such as the 126 or 127 that runCommand casts to
  // ExitCode.
  return "failed";
}

ExitCode exitCodeNamed(std::string_view name) {
  for (const auto &[value, known] : kNames) {
    if (known == name) return value;
  }
  // An unknown name, e.g. "rate_limited", becomes Failed, exit status 1.
  return ExitCode::Failed;
}

CliFailure::CliFailure(ExitCode code, const std::string &message, SecretJson details)
    : std::runtime_error(message), m_code(code), m_details(std::move(details)) {}

void throwIfError(const SecretJson &answer) {
  const auto error = answer.find("error");
  if (error == answer.end() || !error->is_object()) return;
  // value() returns the default when the key is absent, so an error object without "code" or
  // "message" still yields a failure.
  const auto code = error->value("code", SecretString("failed"));
  const auto message = error->value("message", SecretString("The request failed."));
  // Everything else in the error object becomes the details, for example the "matches" of an
  // ambiguous name. An object holding only code and message gives null details, so printFailure
  // adds nothing.
  SecretJson details = *error;
  details.erase("code");
  details.erase("message");
  throw CliFailure(exitCodeNamed(view(code)), std::string(view(message)), details.empty() ? SecretJson(nullptr) : std::move(details));
}

} // namespace coffermaster::cli
