#pragma once
// The value forms of the wire format, checked without context.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

inline constexpr std::size_t kNonceBytes = 24;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kWrappedKeyBytes = 80;
inline constexpr std::size_t kHashBytes = 32;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kPublicKeyBytes = 32;
/// The longest sealed item payload, in characters of its ciphertext text (512 KiB of bytes).
inline constexpr std::size_t kMaxItemCiphertextChars = 699051;

/// Lower-case 8-4-4-4-12 hexadecimal id.
bool isLowercaseUuid(std::string_view text);

/// Trimmed and lower-cased, as addresses are stored and compared.
std::string normalizeEmail(std::string_view text);
/// Local part, "@", domain with a dot; no blanks; at most 254 characters.
bool isEmailAddress(std::string_view normalized);

/// Number of Unicode code points of a UTF-8 text.
std::size_t codePointCount(std::string_view utf8);
std::string trimmed(std::string_view text);

/// Why an envelope {v: 1, n, c} is not well formed, or nullopt when it is.
std::optional<std::string> envelopeProblem(const nlohmann::json &value, std::size_t maxCiphertextChars);
/// Why a wrapped key {v: 1, c} with an 80-byte c is not well formed, or nullopt when it is.
std::optional<std::string> wrappedKeyProblem(const nlohmann::json &value);
/// Whether `text` is strict base64url of exactly `length` bytes.
bool isBase64UrlOfLength(std::string_view text, std::size_t length);

struct Kdf {
  std::string algorithm = "argon2id13";
  std::int64_t opslimit = 3;
  std::int64_t memlimit = 64 * 1024 * 1024;
  nlohmann::json toJson() const;
};
/// Why a kdf record is out of range, or nullopt when it is acceptable.
std::optional<std::string> kdfProblem(const nlohmann::json &value);
Kdf kdfFrom(const nlohmann::json &value); ///< only after kdfProblem() returned nullopt

} // namespace coffermaster::server
