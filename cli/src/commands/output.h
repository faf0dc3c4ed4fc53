#pragma once
// How answers look on a terminal; with --json the answers themselves are printed instead.

#include <ostream>

#include "commands/exit_codes.h"
#include "secure/secure_memory.h"

namespace coffermaster::cli {

void printJson(std::ostream &out, const SecretJson &value);

/// One row per entry: id, type, collection, title and the user name (else the first website's host).
void printEntryTable(std::ostream &out, const SecretJson &rows);

/// Every filled field of an entry answer ({id, collection, record, totp_code}).
void printEntry(std::ostream &out, const SecretJson &entry);

/// The failure as one line (and the matching entries when a name was ambiguous), or as
/// {"error": {"code", "message", ...}} for --json.
void printFailure(std::ostream &err, const CliFailure &failure, bool json);

/// 2026-03-01T08:05:09Z for a time in milliseconds since 1970.
std::string isoTime(std::int64_t millis);

} // namespace coffermaster::cli
