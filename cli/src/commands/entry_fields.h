#pragma once
// The fields `get --field` and `run --env NAME=ENTRY:FIELD` can take from an entry answer, and
// the text each one yields: username, password, totp (the current code), notes, url (every
// website, one per line).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

inline constexpr std::string_view kEntryFieldNames = "username|password|totp|notes|url";

bool isEntryField(std::string_view field);

/// The field's text; CliFailure(NoValue) when the entry has none there.
SecretString entryFieldText(const SecretJson &entry, std::string_view field);

/// One --env argument of `run`: NAME=ENTRY:FIELD. The entry may itself contain ":"; the field
/// is what follows the last one.
struct EnvironmentBinding {
  std::string name;
  std::string entry;
  std::string field;
};

/// CliFailure(Usage) for a malformed argument, a name that is not a variable name, an unknown field.
EnvironmentBinding parseEnvironmentBinding(std::string_view argument);

} // namespace coffermaster::cli
