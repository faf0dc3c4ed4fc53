#pragma once
// Reads the members of a JSON request body by their form. Every getter checks presence, type
// and form; on failure it records the field with its rule and returns nullopt, so a handler
// reads all members first and refuses the request as a whole before it writes anything.
//
//   ValidationErrors errors;
//   BodyReader body(request.body, errors);
//   auto email = body.email("email");
//   auto hash = body.bytes("auth_hash", kHashBytes);
//   if (!errors.empty()) return errors.toApiError();

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "validation/validation_errors.h"
#include "validation/wire_forms.h"

namespace coffermaster::server {

class BodyReader {
public:
  /// `prefix` names a nested object in field names ("private_collection.id").
  BodyReader(const nlohmann::json &body, ValidationErrors &errors, std::string prefix = {});

  bool has(std::string_view name) const;
  /// Present and null.
  bool isNull(std::string_view name) const;

  /// A text, trimmed, of minLength to maxLength code points.
  std::optional<std::string> text(std::string_view name, std::size_t minLength, std::size_t maxLength);
  /// A text that equals one of `allowed`.
  std::optional<std::string> oneOf(std::string_view name, std::initializer_list<std::string_view> allowed);
  /// An e-mail address, trimmed and lower-cased.
  std::optional<std::string> email(std::string_view name);
  std::optional<std::string> uuid(std::string_view name);
  /// Strict base64url of exactly `length` bytes; the text as sent.
  std::optional<std::string> bytes(std::string_view name, std::size_t length);
  /// {v: 1, n, c}, returned with exactly those members.
  std::optional<nlohmann::json> envelope(std::string_view name, std::size_t maxCiphertextChars = 65536);
  /// {v: 1, c}, returned with exactly those members.
  std::optional<nlohmann::json> wrappedKey(std::string_view name);
  std::optional<Kdf> kdf(std::string_view name);
  std::optional<std::int64_t> integer(std::string_view name, std::int64_t min, std::int64_t max);
  /// A member that must be present and is either null or a whole number in range.
  std::optional<std::optional<std::int64_t>> integerOrNull(std::string_view name, std::int64_t min, std::int64_t max);
  /// A nested object; its getters report under "name.member".
  std::optional<BodyReader> object(std::string_view name);

private:
  std::string field(std::string_view name) const;
  /// The member, or nullptr after recording `required`.
  const nlohmann::json *require(std::string_view name);
  void fail(std::string_view name, const std::string &rule, nlohmann::json params, const std::string &message);

  const nlohmann::json &m_body;
  ValidationErrors &m_errors;
  std::string m_prefix;
};

} // namespace coffermaster::server
