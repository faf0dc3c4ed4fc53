/*
 * Context-free checks of the wire format's value shapes: ids, e-mail addresses, base64url blobs,
 * sealed envelopes, wrapped keys and key-derivation settings. Each problem function tests its
 * fields in a fixed order and returns the message of the first test that fails, or nullopt when
 * all pass.
 */
#include "validation/wire_forms.h"

#include <algorithm>

#include "util/base64url.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

bool isHexLower(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isVersionOne(const json &v) { return v.is_number_integer() && v.get<std::int64_t>() == 1; }

} // namespace

// Upper-case hex is refused rather than folded, so one id cannot reach the store in two spellings.
bool isLowercaseUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !isHexLower(text[i])) return false;
  }
  return true;
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string normalizeEmail(std::string_view text) {
  std::string email = trimmed(text);
  // Only ASCII A to Z are lowered; other bytes, such as those of a non-ASCII letter, pass
  // unchanged.
  std::ranges::transform(email, email.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return email;
}

bool isEmailAddress(std::string_view email) {
  if (email.size() > 254 || std::ranges::any_of(email, isBlank)) return false;
  const auto at = email.find('@');
  if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) return false;
  const auto domain = email.substr(at + 1);
  const auto dot = domain.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
}

std::size_t codePointCount(std::string_view utf8) {
  // Counts every byte that is not a continuation byte (10xxxxxx), so "é" stored as C3 A9 counts
  // once; it relies on the text already being UTF-8.
  return static_cast<std::size_t>(std::ranges::count_if(utf8, [](char c) { return (c & 0xC0) != 0x80; }));
}

bool isBase64UrlOfLength(std::string_view text, std::size_t length) {
  const auto decoded = decodeBase64Url(text);
  return decoded && decoded->size() == length;
}

// The length is checked on the text before decoding, so an oversized c is refused without being
// decoded; a decoded c shorter than kTagBytes is refused as well.
std::optional<std::string> envelopeProblem(const json &value, std::size_t maxCiphertextChars) {
  if (!value.is_object()) return "must be an envelope object";
  if (!value.contains("v") || !isVersionOne(value["v"])) return "v must be 1";
  if (!value.contains("n") || !value["n"].is_string() ||
      !isBase64UrlOfLength(value["n"].get_ref<const std::string &>(), kNonceBytes)) {
    return "n must be a 24-byte nonce";
  }
  if (!value.contains("c") || !value["c"].is_string()) return "c must be a ciphertext";
  const auto &c = value["c"].get_ref<const std::string &>();
  if (c.size() > maxCiphertextChars) return "c is too long";
  const auto decoded = decodeBase64Url(c);
  if (!decoded || decoded->size() < kTagBytes) return "c must be a ciphertext of at least 16 bytes";
  return std::nullopt;
}

std::optional<std::string> wrappedKeyProblem(const json &value) {
  if (!value.is_object()) return "must be a wrapped key object";
  if (!value.contains("v") || !isVersionOne(value["v"])) return "v must be 1";
  if (!value.contains("c") || !value["c"].is_string() ||
      !isBase64UrlOfLength(value["c"].get_ref<const std::string &>(), kWrappedKeyBytes)) {
    return "c must be an 80-byte sealed box";
  }
  return std::nullopt;
}

json Kdf::toJson() const { return {{"algorithm", algorithm}, {"opslimit", opslimit}, {"memlimit", memlimit}}; }

std::optional<std::string> kdfProblem(const json &value) {
  if (!value.is_object()) return "must be a kdf object";
  // value() yields null for a missing key, which never equals the accepted name, so an absent and
  // a wrong algorithm share one message.
  if (value.value("algorithm", json()) != "argon2id13") return "algorithm must be argon2id13";
  const json ops = value.value("opslimit", json());
  if (!ops.is_number_integer() || ops.get<std::int64_t>() < 1 || ops.get<std::int64_t>() > 10) {
    return "opslimit must be a whole number from 1 to 10";
  }
  const json mem = value.value("memlimit", json());
  if (!mem.is_number_integer()) return "memlimit must be a whole number";
  const auto bytes = mem.get<std::int64_t>();
  // Worked: the Kdf default 64 * 1024 * 1024 = 67108864 lies in range and divides by 1024, so it
  // passes; 67108865 fails the multiple test.
  if (bytes < 8388608 || bytes > 1073741824 || bytes % 1024 != 0) {
    return "memlimit must be from 8388608 to 1073741824 bytes and a multiple of 1024";
  }
  return std::nullopt;
}

// The algorithm is always set to the one name kdfProblem accepts, and the two limits are read
// without checks, so only a value kdfProblem has passed may come here.
Kdf kdfFrom(const json &value) {
  return Kdf{"argon2id13", value["opslimit"].get<std::int64_t>(), value["memlimit"].get<std::int64_t>()};
}

} // namespace coffermaster::server
