/*
 * Provides the code-point helpers that URL parsing builds on: hex digit values, UTF-8 decoding
 * with replacement, UTF-8 encoding, and percent-encoding and percent-decoding.
 * appendPercentEncoded asks inSet about each code point and uses appendUtf8 to produce the bytes
 * it escapes.
 */
#include "url_code_points.h"

#include <array>

namespace coffermaster::shell::url {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool inSet(char32_t c, EncodeSet set) {
  // Anything outside printable ASCII is in every set; the sets differ only in which printable
  // characters they add.
  if (c < 0x20 || c > 0x7E) return true;
  const auto among = [c](std::u32string_view members) { return members.find(c) != std::u32string_view::npos; };
  switch (set) {
  case EncodeSet::C0Control:
    return false;
  case EncodeSet::Fragment:
    return among(U" \"<>`");
  case EncodeSet::Query:
    return among(U" \"#<>");
  case EncodeSet::SpecialQuery:
    return among(U" \"#<>'");
  case EncodeSet::Path:
    return among(U" \"#<>?`{}");
  case EncodeSet::Userinfo:
    return among(U" \"#<>?`{}/:;=@[\\]^|");
  }
  // This is reached only for a value outside the enumeration, which is treated as in the set.
  return true;
}

} // namespace

int hexValue(char32_t c) {
  if (isAsciiDigit(c)) return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  // -1 marks a character that is not a hex digit.
  return -1;
}

std::u32string decodeUtf8(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int length = 0;
    char32_t value = 0;
    // Narrower bounds for the first continuation byte refuse overlong forms, surrogates and values
    // above U+10FFFF. After E0 that byte must be A0–BF, after ED 80–9F, after F0 90–BF and after
    // F4 80–8F.
    unsigned char low = 0x80, high = 0xBF; // bounds of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // Lead bytes 80–C1 and F5–FF each become one U+FFFD.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    bool complete = true;
    for (int k = 1; k < length; ++k, ++next) {
      const auto byte = next < bytes.size() ? static_cast<unsigned char>(bytes[next]) : 0;
      if (next >= bytes.size() || byte < low || byte > high) {
        complete = false;
        break;
      }
      low = 0x80, high = 0xBF;
      // For E2 82 AC the value starts at 2, becomes 0x82, then 0x20AC.
      value = (value << 6) | (byte & 0x3F);
    }
    // A sequence that is cut short or broken becomes a single U+FFFD, and decoding resumes at the
    // offending byte, so E2 82 41 gives U+FFFD and then "A".
    out.push_back(complete ? value : kReplacement);
    i = next;
  }
  return out;
}

void appendUtf8(std::string &out, char32_t c) {
  // U+00E9 gives C3 A9, because 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encodeUtf8(std::u32string_view codePoints) {
  std::string out;
  // The number of code points is only a lower bound on the number of bytes.
  out.reserve(codePoints.size());
  for (const char32_t c : codePoints) appendUtf8(out, c);
  return out;
}

void appendPercentEncoded(std::string &out, char32_t codePoint, EncodeSet set) {
  // A code point outside the set is printable ASCII, so one byte holds it.
  if (!inSet(codePoint, set)) {
    out.push_back(static_cast<char>(codePoint));
    return;
  }
  static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string bytes;
  appendUtf8(bytes, codePoint);
  // Every UTF-8 byte is escaped in upper-case hex, so "é" becomes "%C3%A9" in any set and a space
  // becomes "%20" in the fragment set.
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    out.push_back('%');
    out.push_back(kHex[value >> 4]);
    out.push_back(kHex[value & 0x0F]);
  }
}

std::string percentDecode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A "%" counts only when two hex digits of either case follow it, so "%41%4" decodes to "A%4"
    // and "%zz" stays as it is.
    const int high = i + 2 < bytes.size() && bytes[i] == '%' ? hexValue(static_cast<unsigned char>(bytes[i + 1])) : -1;
    const int low = high >= 0 ? hexValue(static_cast<unsigned char>(bytes[i + 2])) : -1;
    if (low >= 0) {
      // The decoded bytes are not checked to be UTF-8.
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(bytes[i]);
    }
  }
  return out;
}

} // namespace coffermaster::shell::url
