#pragma once
// Unicode rules the page applies through its JavaScript runtime, done here with utf8proc: NFC for
// master passwords, strict UTF-8 for opened records, the search folding, tag normalisation, and
// the width of text in a terminal column.

#include <cstddef>
#include <string_view>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

/// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// Canonical composition; invalid UTF-8 is returned unchanged (it cannot be typed into a terminal anyway).
SecretString normalizeNfc(const SecretString &text);

/// Search folding: lower case, accents removed, "ß" as "ss", so that "strasse" finds "Straße".
SecretString foldForSearch(std::string_view text);

/// "#Wörk  Stuff " becomes "wörk-stuff"; may come out empty. The page's tag rule.
SecretString normalizeTag(std::string_view raw);

/// Lower case code point by code point, as String.prototype.toLowerCase does for addresses.
SecretString lowerCase(std::string_view text);

/// JavaScript's trim(): the white space of String.prototype.trim, also outside ASCII.
std::string_view trimJs(std::string_view text);

/// Bytes of the one white-space character (as JavaScript's \s counts them) at the start, or 0.
std::size_t leadingJsWhitespace(std::string_view text);

/// Columns the text takes in a terminal (wide characters count twice, combining marks not at all).
std::size_t displayWidth(std::string_view text);

} // namespace coffermaster::cli
