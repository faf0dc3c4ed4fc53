#pragma once
// Reads JSON text from outside into a value, refusing nesting deeper than a bound before it is
// built: a body of a few megabytes of "[[[[…" would otherwise become millions of nested values.
//
//   const JsonReading read = readJson(req.body);
//   if (read.outcome == JsonOutcome::TooDeep) ...

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

/// No request of the API nests deeper than a few levels; this leaves room and no more.
inline constexpr std::size_t kMaxJsonDepth = 32;

enum class JsonOutcome { Read, Malformed, TooDeep };

struct JsonReading {
  JsonOutcome outcome = JsonOutcome::Malformed;
  nlohmann::json value; ///< discarded unless outcome is Read
};

/// Strict JSON (one value, nothing after it, valid UTF-8), with objects and arrays nested at
/// most `maxDepth` deep.
JsonReading readJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

} // namespace coffermaster::server
