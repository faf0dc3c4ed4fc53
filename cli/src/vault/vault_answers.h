#pragma once
// The reading requests every command comes down to, answered from an opened vault. The same
// function answers in this process and in the agent, so both give identical results:
//
//   {"op": "list", "collection": "Team", "search": "#work mail"}  ->  {"entries": [row, ...]}
//   {"op": "get", "entry": "GitHub"}                               ->  {"entry": {id, ..., "record": {...}}}
//   anything that fails                                            ->  {"error": {"code", "message", "matches"?}}
//
// Error codes: not_found, ambiguous (with the matching entries or collections), damaged, usage.

#include <cstdint>

#include "secure/secure_memory.h"
#include "vault/vault.h"

namespace coffermaster::cli {

SecretJson answerVaultRequest(const Vault &vault, const SecretJson &request, std::int64_t nowMillis);

/// {"error": {"code", "message"}}: the shape of every failed answer.
SecretJson errorAnswer(std::string_view code, std::string_view message);

} // namespace coffermaster::cli
