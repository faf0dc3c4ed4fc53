/*
 * Reads fields of a decrypted entry held in SecretJson as text, and parses run's --env
 * NAME=ENTRY:FIELD bindings. A missing or empty field throws CliFailure(NoValue) naming the
 * entry's title. A malformed binding throws CliFailure(Usage).
 */
#include "commands/entry_fields.h"

#include "commands/exit_codes.h"

namespace coffermaster::cli {

namespace {

// Accepts ASCII letters, digits and underscore, but not a leading digit: "API_KEY" passes, "1KEY"
// and "MY-KEY" do not.
bool isVariableName(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

[[noreturn]] void noValue(const SecretJson &entry, std::string_view what) {
  const auto &title = entry["record"]["title"].get_ref<const SecretString &>();
  throw CliFailure(ExitCode::NoValue, "The entry \"" + std::string(view(title)) + "\" has no " + std::string(what) + ".");
}

} // namespace

bool isEntryField(std::string_view field) {
  return field == "username" || field == "password" || field == "totp" || field == "notes" || field == "url";
}

SecretString entryFieldText(const SecretJson &entry, std::string_view field) {
  const SecretJson &record = entry["record"];
  if (field == "username" || field == "password") {
    const SecretJson &value = record[secretString(field)];
    // A missing, non-string or empty value counts as absent.
    if (!value.is_string() || value.get_ref<const SecretString &>().empty()) noValue(entry, field == "username" ? "user name" : "password");
    return value.get<SecretString>();
  }
  if (field == "totp") {
    // The one-time code sits on the entry beside record, under "totp_code", not inside the record.
    if (!entry.contains("totp_code")) noValue(entry, "one-time code");
    return entry["totp_code"]["code"].get<SecretString>();
  }
  if (field == "notes") {
    const auto &notes = record["notes"].get_ref<const SecretString &>();
    if (notes.empty()) noValue(entry, "notes");
    return notes;
  }
  // Any field not matched above lands here as url, so callers check isEntryField first. URLs are
  // joined one per line: ["a", "b"] gives "a\nb".
  SecretString urls;
  for (const auto &url : record["urls"]) {
    if (!urls.empty()) urls.push_back('\n');
    urls += url.get_ref<const SecretString &>();
  }
  if (urls.empty()) noValue(entry, "website");
  return urls;
}

EnvironmentBinding parseEnvironmentBinding(std::string_view argument) {
  const auto equals = argument.find('=');
  // The first "=" ends the name and the last ":" starts the field, so the entry may itself contain
  // both: "K=a:b:url" gives entry "a:b" and field "url".
  const auto colon = argument.rfind(':');
  // colon == equals + 1 means an empty entry, as in "K=:url".
  if (equals == std::string_view::npos || colon == std::string_view::npos || colon < equals || colon == equals + 1) {
    throw CliFailure(ExitCode::Usage, "--env takes NAME=ENTRY:FIELD, not \"" + std::string(argument) + "\".");
  }
  EnvironmentBinding binding{std::string(argument.substr(0, equals)), std::string(argument.substr(equals + 1, colon - equals - 1)),
                             std::string(argument.substr(colon + 1))};
  // An empty name, as in "=x:url", is refused here.
  if (!isVariableName(binding.name)) throw CliFailure(ExitCode::Usage, "\"" + binding.name + "\" is not a name for an environment variable.");
  if (!isEntryField(binding.field)) {
    throw CliFailure(ExitCode::Usage, "--env: the field must be one of " + std::string(kEntryFieldNames) + ", not \"" + binding.field + "\".");
  }
  return binding;
}

} // namespace coffermaster::cli
