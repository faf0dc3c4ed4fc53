/*
 * Decrypts and validates entry records: openRecordText opens an envelope and requires UTF-8,
 * recordObject and requireVersionOne check the JSON shape and version, and parseEntryRecord
 * rebuilds the record with each known field coerced and unknown fields copied after them.
 * checkTotpSecret is the one strict check inside that rebuild: a totp object that fails it rejects
 * the whole record. openEntry chains these steps for one item.
 */
#include "vault/entry_record.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "crypto/crypto_error.h"
#include "crypto/envelope.h"
#include "text/unicode.h"

namespace coffermaster::cli {

namespace {

// Fields that parseEntryRecord rebuilds itself; only names outside this list are copied through
// unchanged.
constexpr std::array<std::string_view, 13> kCanonicalFields = {
    "v",    "type", "title",    "username", "password",         "urls",       "totp",
    "notes", "tags", "password_history", "password_changed_at", "created_at", "updated_at"};

[[noreturn]] void invalidPayload() { throw CryptoError(CryptoErrorCode::InvalidPayload); }

const SecretJson *member(const SecretJson &object, std::string_view name) {
  const auto found = object.find(secretString(name));
  return found == object.end() ? nullptr : &*found;
}

// Any non-string value, a missing one included, becomes null: a numeric password reads as null.
SecretJson textOrNull(const SecretJson *value) { return value && value->is_string() ? *value : SecretJson(nullptr); }

// Non-strings are dropped rather than refused: ["a", 3, null, "b"] gives ["a", "b"], and a
// non-array gives [].
SecretJson textsOf(const SecretJson *value) {
  SecretJson texts = SecretJson::array();
  if (value && value->is_array()) {
    for (const auto &element : *value) {
      if (element.is_string()) texts.push_back(element);
    }
  }
  return texts;
}

SecretJson historyOf(const SecretJson *value) {
  SecretJson history = SecretJson::array();
  if (!value || !value->is_array()) return history;
  // An element is kept whole, other members included, only when it is an object with text password
  // and changed_at; the rest are silently dropped.
  for (const auto &item : *value) {
    const auto *password = item.is_object() ? member(item, "password") : nullptr;
    const auto *changedAt = item.is_object() ? member(item, "changed_at") : nullptr;
    if (password && password->is_string() && changedAt && changedAt->is_string()) history.push_back(item);
  }
  return history;
}

/// The secret as the page cleans it: JavaScript white space, "=" and "-" dropped, upper case.
SecretString cleanedSecret(std::string_view secret) {
  // Only ASCII letters are upper-cased: "ab cd-ef=" becomes "ABCDEF".
  SecretString cleaned;
  for (std::size_t at = 0; at < secret.size();) {
    // White space is measured in bytes by the JavaScript rule, so a multi-byte space outside ASCII
    // is skipped whole.
    if (const std::size_t blank = leadingJsWhitespace(secret.substr(at)); blank > 0) {
      at += blank;
      continue;
    }
    const char c = secret[at++];
    if (c == '=' || c == '-') continue;
    cleaned.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return cleaned;
}

bool isBase32(std::string_view text) {
  if (text.size() < 16) return false;
  for (const char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7'))) return false;
  }
  return true;
}

bool isNumberEqualTo(const SecretJson *value, double expected) {
  // Compares as a double, so 6.0 counts as 6 while the text "6" does not.
  return value && value->is_number() && value->get<double>() == expected;
}

SecretJson readTotp(const SecretJson *value) {
  // A missing or non-object totp means the entry has no code; only an object that then fails the
  // check is an error.
  if (!value || !value->is_object()) return nullptr;
  // Absent (or null) members take the defaults of a plain secret.
  SecretJson candidate = *value;
  for (const auto &[name, fallback] : {std::pair<const char *, SecretJson>{"algorithm", "SHA1"}, {"digits", 6}, {"period", 30}}) {
    const auto *found = member(candidate, name);
    // Members that are present and not null are kept as given, so "digits": 7 still reaches the
    // check and fails it.
    if (!found || found->is_null()) candidate[name] = fallback;
  }
  SecretJson checked = checkTotpSecret(candidate);
  // A malformed secret rejects the whole record as invalid_payload, not just its totp field.
  if (checked.is_null()) invalidPayload();
  return checked;
}

} // namespace

SecretString openRecordText(const SecretBytes &key, const nlohmann::json &envelope, std::string_view label) {
  const SecretBytes plaintext = openEnvelope(key, envelope, label);
  // Non-UTF-8 plaintext is reported with the same DecryptFailed code as a failed open, not as
  // invalid_payload.
  if (!isValidUtf8(view(plaintext))) throw CryptoError(CryptoErrorCode::DecryptFailed);
  return secretString(view(plaintext));
}

SecretJson recordObject(std::string_view text) {
  // JSON.parse does not skip a byte order mark; the library would, so it is refused here first.
  if (text.starts_with("\xEF\xBB\xBF")) invalidPayload();
  // Parsing with exceptions off yields a discarded value for malformed text, which is refused like
  // a non-object top level.
  SecretJson found = SecretJson::parse(text, nullptr, false);
  if (found.is_discarded() || !found.is_object()) invalidPayload();
  return found;
}

void requireVersionOne(const SecretJson &record) {
  const auto *v = member(record, "v");
  // A missing or non-numeric v is a broken record; a numeric v other than 1 (1.0 counts as 1) is a
  // newer version.
  if (!v || !v->is_number()) invalidPayload();
  if (v->get<double>() != 1) throw CryptoError(CryptoErrorCode::UnsupportedVersion);
}

SecretJson checkTotpSecret(const SecretJson &candidate) {
  const auto *secret = member(candidate, "secret");
  const SecretString cleaned = secret && secret->is_string() ? cleanedSecret(view(secret->get_ref<const SecretString &>())) : SecretString();
  if (!isBase32(view(cleaned))) return nullptr;
  const auto *algorithm = member(candidate, "algorithm");
  if (!algorithm || !(*algorithm == "SHA1" || *algorithm == "SHA256" || *algorithm == "SHA512")) return nullptr;
  const auto *digits = member(candidate, "digits");
  if (!isNumberEqualTo(digits, 6) && !isNumberEqualTo(digits, 8)) return nullptr;
  const auto *period = member(candidate, "period");
  if (!period || !period->is_number()) return nullptr;
  const double seconds = period->get<double>();
  // The period must be a whole number from 15 to 120: 30.0 passes, 30.5 and 10 do not.
  if (seconds != std::trunc(seconds) || seconds < 15 || seconds > 120) return nullptr;
  SecretJson checked = SecretJson::object();
  // The canonical form holds the cleaned secret and integer digits and period: secret "abcd efgh
  // ijkl mnop" with digits 6.0 and period 30 becomes "ABCDEFGHIJKLMNOP", 6 and 30.
  checked["secret"] = cleaned;
  checked["algorithm"] = *algorithm;
  checked["digits"] = static_cast<int>(digits->get<double>());
  checked["period"] = static_cast<int>(seconds);
  return checked;
}

SecretJson parseEntryRecord(std::string_view text) {
  const SecretJson found = recordObject(text);
  requireVersionOne(found);
  // These four must be text; every other field is coerced instead of refused.
  for (const char *field : {"type", "title", "created_at", "updated_at"}) {
    const auto *value = member(found, field);
    if (!value || !value->is_string()) invalidPayload();
  }
  const auto *notes = member(found, "notes");
  SecretJson record = SecretJson::object();
  record["v"] = 1;
  record["type"] = *member(found, "type");
  record["title"] = *member(found, "title");
  record["username"] = textOrNull(member(found, "username"));
  record["password"] = textOrNull(member(found, "password"));
  record["urls"] = textsOf(member(found, "urls"));
  record["totp"] = readTotp(member(found, "totp"));
  // Notes fall back to empty text, unlike the other optional text fields, which fall back to null.
  record["notes"] = notes && notes->is_string() ? *notes : SecretJson("");
  record["tags"] = textsOf(member(found, "tags"));
  record["password_history"] = historyOf(member(found, "password_history"));
  record["password_changed_at"] = textOrNull(member(found, "password_changed_at"));
  record["created_at"] = *member(found, "created_at");
  record["updated_at"] = *member(found, "updated_at");
  // Only unknown fields are copied raw, so a known field's raw value never replaces its coerced
  // one.
  for (const auto &[field, value] : found.items()) {
    if (std::find(kCanonicalFields.begin(), kCanonicalFields.end(), view(field)) == kCanonicalFields.end()) {
      record[field] = value;
    }
  }
  return record;
}

SecretJson openEntry(const SecretBytes &collectionKey, const nlohmann::json &envelope, std::string_view itemId,
                     std::string_view collectionId) {
  // The label is built from both the item id and the collection id, so both take part in opening
  // the envelope.
  const SecretString text = openRecordText(collectionKey, envelope, labels::item(itemId, collectionId));
  return parseEntryRecord(view(text));
}

} // namespace coffermaster::cli
