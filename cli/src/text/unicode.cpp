/*
 * Unicode helpers over utf8proc for passwords, search, tags and terminal layout. Most functions
 * walk the text one code point at a time through decodeAt and, on invalid UTF-8, return the input
 * or stop. mapped copies utf8proc's malloc'd output into the secure pool and zeroes the original.
 * normalizeTag builds a tag of at most 32 code points, and trimJs and leadingJsWhitespace use
 * JavaScript's set of white space.
 */
#include "text/unicode.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <sodium.h>
#include <utf8proc.h>

namespace coffermaster::cli {

namespace {

constexpr std::size_t kTagMaxCodePoints = 32;

struct Decoded {
  utf8proc_int32_t codePoint;
  std::size_t length; // 0 at the end, or for an invalid sequence
};

Decoded decodeAt(std::string_view text, std::size_t at) {
  utf8proc_int32_t codePoint = 0;
  const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t *>(text.data() + at),
                                       static_cast<utf8proc_ssize_t>(text.size() - at), &codePoint);
  // Negative utf8proc results (errors) and 0 both become length 0, which every caller treats as a
  // stop.
  return {codePoint, length > 0 ? static_cast<std::size_t>(length) : 0};
}

/// utf8proc hands results back in malloc'd buffers; opened vault text is copied out and wiped there.
SecretString mapped(std::string_view text, utf8proc_option_t options) {
  utf8proc_uint8_t *result = nullptr;
  const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(text.data()),
                                   static_cast<utf8proc_ssize_t>(text.size()), &result, options);
  // On a utf8proc error, such as invalid UTF-8, the text is returned unmapped.
  if (length < 0) return secretString(text);
  SecretString copy(reinterpret_cast<const char *>(result), static_cast<std::size_t>(length));
  sodium_memzero(result, static_cast<std::size_t>(length));
  std::free(result);
  return copy;
}

/// The characters JavaScript's \s and trim() treat as white space.
bool isJsWhitespace(utf8proc_int32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

bool isLetterOrNumber(utf8proc_int32_t c) {
  switch (utf8proc_category(c)) {
  case UTF8PROC_CATEGORY_LU:
  case UTF8PROC_CATEGORY_LL:
  case UTF8PROC_CATEGORY_LT:
  case UTF8PROC_CATEGORY_LM:
  case UTF8PROC_CATEGORY_LO:
  case UTF8PROC_CATEGORY_ND:
  case UTF8PROC_CATEGORY_NL:
  // Letters and all number categories; together with '_' and '-', these decide what a tag keeps.
  case UTF8PROC_CATEGORY_NO: return true;
  default: return false;
  }
}

void append(SecretString &out, utf8proc_int32_t codePoint) {
  utf8proc_uint8_t buffer[4];
  // utf8proc encodes at most 4 bytes per code point, which fits the buffer.
  const auto length = utf8proc_encode_char(codePoint, buffer);
  out.append(reinterpret_cast<const char *>(buffer), static_cast<std::size_t>(length));
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const Decoded next = decodeAt(bytes, at);
    if (next.length == 0) return false;
    at += next.length;
  }
  return true;
}

SecretString normalizeNfc(const SecretString &text) {
  // Invalid UTF-8 is returned as is, so a password in another encoding still derives keys from its
  // raw bytes.
  if (!isValidUtf8(view(text))) return text;
  return mapped(view(text), static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
}

SecretString foldForSearch(std::string_view text) {
  // Decomposing, casefolding and stripping marks make 'É' and 'e' both 'e', so search ignores case
  // and accents.
  return mapped(text, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD |
                                                     UTF8PROC_STRIPMARK));
}

SecretString lowerCase(std::string_view text) {
  SecretString lowered;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded next = decodeAt(text, at);
    // Invalid input is returned unchanged rather than partly lowered.
    if (next.length == 0) return secretString(text);
    at += next.length;
    append(lowered, utf8proc_tolower(next.codePoint));
  }
  return lowered;
}

std::size_t leadingJsWhitespace(std::string_view text) {
  const Decoded next = decodeAt(text, 0);
  // Looks only at the first code point and gives its byte length, or 0.
  return next.length > 0 && isJsWhitespace(next.codePoint) ? next.length : 0;
}

std::string_view trimJs(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded next = decodeAt(text, begin);
    if (next.length == 0 || !isJsWhitespace(next.codePoint)) break;
    begin += next.length;
  }
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    const Decoded next = decodeAt(text, at);
    if (next.length == 0) return text.substr(begin); // not UTF-8: leave the rest as it is
    at += next.length;
    // end moves past each non-space code point, so trailing white space is cut; for "  ab  ",
    // begin is 2 and end is 4, giving "ab".
    if (!isJsWhitespace(next.codePoint)) end = at;
  }
  return text.substr(begin, end - begin);
}

SecretString normalizeTag(std::string_view raw) {
  // Composing first makes a letter plus a combining accent one code point, so it counts once
  // toward the limit and passes the letter test.
  const SecretString composed = mapped(raw, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::string_view rest = trimJs(view(composed));
  while (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);
  // Trimmed again because white space may follow the removed '#' signs, as in "# Work".
  rest = trimJs(rest);
  SecretString tag;
  std::size_t codePoints = 0;
  bool inWhitespace = false;
  // Example: " #Work  Stuff! " trims to "Work  Stuff!", the two spaces become one '-', '!' is
  // dropped, and the result is "work-stuff".
  for (std::size_t at = 0; at < rest.size() && codePoints < kTagMaxCodePoints;) {
    const Decoded next = decodeAt(rest, at);
    if (next.length == 0) break;
    at += next.length;
    if (isJsWhitespace(next.codePoint)) {
      if (!inWhitespace) {
        tag.push_back('-');
        // The '-' standing for a run of white space also counts toward the 32 code points.
        ++codePoints;
      }
      inWhitespace = true;
      continue;
    }
    inWhitespace = false;
    const utf8proc_int32_t lower = utf8proc_tolower(next.codePoint);
    if (isLetterOrNumber(lower) || lower == '_' || lower == '-') {
      append(tag, lower);
      ++codePoints;
    }
  }
  return tag;
}

std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded next = decodeAt(text, at);
    // Bytes from an invalid sequence onward count one column each.
    if (next.length == 0) return width + (text.size() - at);
    at += next.length;
    // utf8proc_charwidth gives 2 for wide East Asian characters and 0 for combining marks; any
    // negative width counts as 0.
    width += static_cast<std::size_t>(std::max(0, utf8proc_charwidth(next.codePoint)));
  }
  return width;
}

} // namespace coffermaster::cli
