#pragma once
// Code points, UTF-8 and percent-encoding as the URL parser needs them. The parser works on code
// points; the URL's components are kept as UTF-8 byte strings that are already percent-encoded.

#include <string>
#include <string_view>

namespace coffermaster::shell::url {

/// The percent-encode sets of the URL standard, each a superset of the one before.
enum class EncodeSet {
  C0Control,    ///< C0 controls and everything above U+007E
  Fragment,     ///< C0Control + space " < > `
  Query,        ///< C0Control + space " # < >
  SpecialQuery, ///< Query + '
  Path,         ///< Query + ? ` { }
  Userinfo,     ///< Path + / : ; = @ [ \ ] ^ |
};

/// Decodes UTF-8; each maximal invalid sequence becomes U+FFFD, as a text decoder does.
std::u32string decodeUtf8(std::string_view bytes);
void appendUtf8(std::string &out, char32_t codePoint);
std::string encodeUtf8(std::u32string_view codePoints);

/// Appends the code point, UTF-8 percent-encoded when it is in `set`.
void appendPercentEncoded(std::string &out, char32_t codePoint, EncodeSet set);
/// Replaces every "%" followed by two hex digits with the byte they name.
std::string percentDecode(std::string_view bytes);

constexpr bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool isAsciiHexDigit(char32_t c) {
  return isAsciiDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
constexpr bool isAsciiAlpha(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
constexpr char32_t asciiLower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }
int hexValue(char32_t c);

} // namespace coffermaster::shell::url
