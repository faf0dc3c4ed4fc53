#pragma once
// The account identifier and unlock-key text the biometric commands accept.
//
//   isValidAccount(u"3f2c…-…")          // 36 bytes of "-", "0"-"9", "a"-"f"; hyphen places free
//   decodeUnlockKey(u"AAAA…(43)")       // 32 bytes, strict Base64url without padding

#include <QString>
#include <optional>

#include "secret_bytes.h"

namespace coffermaster::shell {

inline constexpr std::size_t kUnlockKeyBytes = 32;

bool isValidAccount(const QString &account);

/// nullopt for padding, a character outside the alphabet, non-zero unused bits in the last
/// character, or a length other than 32 bytes.
std::optional<SecretBytes> decodeUnlockKey(const QString &text);

/// Base64url without padding.
QString encodeUnlockKey(const SecretBytes &key);

} // namespace coffermaster::shell
