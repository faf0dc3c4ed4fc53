/*
 * Validates the members of one JSON object against the form each getter asks for, recording every
 * failure in the shared ValidationErrors under the prefixed field name, with a rule and its
 * parameters. Every getter except integerOrNull goes through require first, so absent and null
 * members both fail as required. Type and form checks follow, and the first failing check ends
 * that member with nullopt. Readers made by object share the parent's error list and extend its
 * prefix, so one list gathers the whole body.
 */
#include "validation/body_reader.h"

namespace coffermaster::server {

using nlohmann::json;

// Body and errors are held by reference, so both must outlive this reader and any reader it
// returns from object.
BodyReader::BodyReader(const json &body, ValidationErrors &errors, std::string prefix)
    : m_body(body), m_errors(errors), m_prefix(std::move(prefix)) {}

std::string BodyReader::field(std::string_view name) const { return m_prefix + std::string(name); }

// A non-object body has no members, so every getter on it reports required.
bool BodyReader::has(std::string_view name) const {
  return m_body.is_object() && m_body.contains(std::string(name));
}

bool BodyReader::isNull(std::string_view name) const { return has(name) && m_body[std::string(name)].is_null(); }

void BodyReader::fail(std::string_view name, const std::string &rule, json params, const std::string &message) {
  m_errors.add(field(name), rule, std::move(params), message);
}

const json *BodyReader::require(std::string_view name) {
  if (!has(name) || m_body[std::string(name)].is_null()) {
    fail(name, "required", json::array(), "is required");
    return nullptr;
  }
  return &m_body[std::string(name)];
}

std::optional<std::string> BodyReader::text(std::string_view name, std::size_t minLength, std::size_t maxLength) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    fail(name, "string", json::array(), "must be a text");
    return std::nullopt;
  }
  std::string result = trimmed(value->get_ref<const std::string &>());
  // PostgreSQL's texts cannot hold U+0000; no name or label needs it on either backend.
  if (result.find('\0') != std::string::npos) {
    fail(name, "string", json::array(), "must not contain the character U+0000");
    return std::nullopt;
  }
  const std::size_t length = codePointCount(result);
  if (length < minLength) {
    // A minimum of 1 is reported as required, so a text with nothing left after trimming reads
    // like a missing one. Other minimums report rule min with the bound; for example, 8 gives
    // params [8].
    fail(name, minLength == 1 ? "required" : "min", minLength == 1 ? json::array() : json::array({minLength}),
         "is too short");
    return std::nullopt;
  }
  if (length > maxLength) {
    fail(name, "max", json::array({maxLength}), "must have at most " + std::to_string(maxLength) + " characters");
    return std::nullopt;
  }
  return result;
}

std::optional<std::string> BodyReader::oneOf(std::string_view name, std::initializer_list<std::string_view> allowed) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  // A non-string value falls through to the same "in" failure as an unknown text, with the allowed
  // values as params.
  if (value->is_string()) {
    const auto &text = value->get_ref<const std::string &>();
    for (const auto option : allowed) {
      if (text == option) return text;
    }
  }
  json options = json::array();
  for (const auto option : allowed) options.push_back(option);
  fail(name, "in", options, "is not one of the allowed values");
  return std::nullopt;
}

std::optional<std::string> BodyReader::email(std::string_view name) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    fail(name, "string", json::array(), "must be a text");
    return std::nullopt;
  }
  std::string email = normalizeEmail(value->get_ref<const std::string &>());
  // An empty result after normalising is reported as required, not as a malformed address.
  if (email.empty()) {
    fail(name, "required", json::array(), "is required");
    return std::nullopt;
  }
  if (!isEmailAddress(email)) {
    fail(name, "email", json::array(), "must be an e-mail address");
    return std::nullopt;
  }
  return email;
}

std::optional<std::string> BodyReader::uuid(std::string_view name) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  if (!value->is_string() || !isLowercaseUuid(value->get_ref<const std::string &>())) {
    fail(name, "lowercase_uuid", json::array(), "must be a lower-case UUID");
    return std::nullopt;
  }
  // Returned exactly as sent, since it already passed the lower-case check.
  return value->get<std::string>();
}

std::optional<std::string> BodyReader::bytes(std::string_view name, std::size_t length) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  if (!value->is_string() || !isBase64UrlOfLength(value->get_ref<const std::string &>(), length)) {
    fail(name, "base64_url_bytes", json::array({length}), "must be base64url of " + std::to_string(length) + " bytes");
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<json> BodyReader::envelope(std::string_view name, std::size_t maxCiphertextChars) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  if (const auto problem = envelopeProblem(*value, maxCiphertextChars)) {
    fail(name, "envelope", json::array(), *problem);
    return std::nullopt;
  }
  // Built afresh from n and c, so any other members the client sent are not carried into the
  // stored value.
  return json{{"v", 1}, {"n", (*value)["n"]}, {"c", (*value)["c"]}};
}

std::optional<json> BodyReader::wrappedKey(std::string_view name) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  if (const auto problem = wrappedKeyProblem(*value)) {
    fail(name, "sealed_envelope", json::array(), *problem);
    return std::nullopt;
  }
  return json{{"v", 1}, {"c", (*value)["c"]}};
}

std::optional<Kdf> BodyReader::kdf(std::string_view name) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  if (const auto problem = kdfProblem(*value)) {
    fail(name, "kdf_params", json::array(), *problem);
    return std::nullopt;
  }
  return kdfFrom(*value);
}

std::optional<std::int64_t> BodyReader::integer(std::string_view name, std::int64_t min, std::int64_t max) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  if (!value->is_number_integer()) {
    fail(name, "integer", json::array(), "must be a whole number");
    return std::nullopt;
  }
  // An unsigned value above max is refused while still unsigned, so a value beyond the signed
  // 64-bit range never reaches the signed conversion below.
  if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
    fail(name, "max", json::array({max}), "is too large");
    return std::nullopt;
  }
  const auto number = value->get<std::int64_t>();
  if (number < min) {
    fail(name, "min", json::array({min}), "is too small");
    return std::nullopt;
  }
  if (number > max) {
    fail(name, "max", json::array({max}), "is too large");
    return std::nullopt;
  }
  return number;
}

std::optional<std::optional<std::int64_t>> BodyReader::integerOrNull(std::string_view name, std::int64_t min,
                                                                     std::int64_t max) {
  // Absent and null are told apart here: absent fails with rule present, while null yields an
  // engaged outer optional holding an empty inner one.
  if (!has(name)) {
    fail(name, "present", json::array(), "must be present");
    return std::nullopt;
  }
  if (isNull(name)) return std::optional<std::int64_t>();
  const auto number = integer(name, min, max);
  // Type and range failures were already recorded by integer.
  if (!number) return std::nullopt;
  return std::optional<std::int64_t>(*number);
}

std::optional<BodyReader> BodyReader::object(std::string_view name) {
  const json *value = require(name);
  if (!value) return std::nullopt;
  if (!value->is_object()) {
    fail(name, "object", json::array(), "must be an object");
    return std::nullopt;
  }
  // Prefixes stack, so a reader nested twice reports "a.b.member".
  return BodyReader(*value, m_errors, field(name) + ".");
}

} // namespace coffermaster::server
