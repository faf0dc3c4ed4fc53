// The IPv4 and IPv6 parsers and serialisers, step by step as the URL standard writes them.

#include <vector>

#include "url_code_points.h"
#include "url_host.h"

namespace coffermaster::shell::url {

namespace {

// 2^40 is above any IPv4 total (at most 2^32), and capping at it keeps value * radix from wrapping
// a uint64 on long digit strings.
constexpr std::uint64_t kOverflow = std::uint64_t{1} << 40; // beyond any valid part; saturates

/// The IPv4 number parser; values are saturated at kOverflow, which is failure later on.
std::optional<std::uint64_t> parseIpv4Number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  // "0x"/"0X" selects hex and a leading "0" with more digits selects octal; "0x" alone leaves no
  // digits and parses as 0.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : input) {
    const int digit = hexValue(static_cast<unsigned char>(c));
    // A negative hexValue or a digit not below the radix fails, so '8' fails in octal and 'a'
    // fails in decimal.
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
    value = std::min(value * radix + static_cast<unsigned>(digit), kOverflow);
  }
  return value;
}

std::vector<std::string_view> splitOnDots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Each dot ends a part, so "a..b" gives "a", "", "b", a trailing dot gives a trailing empty
  // part, and "" gives one empty part.
  for (std::size_t dot; (dot = input.find('.', start)) != std::string_view::npos; start = dot + 1) {
    parts.push_back(input.substr(start, dot - start));
  }
  parts.push_back(input.substr(start));
  return parts;
}

} // namespace

bool endsInANumber(std::string_view input) {
  auto parts = splitOnDots(input);
  // One trailing dot is ignored, so "1.2.3." is judged by "3"; an input that is only empty is not
  // a number.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // An all-decimal last part counts even if it cannot parse: "09" is true here, then fails in
  // parseIpv4 because 9 is no octal digit, which fails the host.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parseIpv4Number(last).has_value();
}

std::optional<std::uint32_t> parseIpv4(std::string_view input) {
  auto parts = splitOnDots(input);
  // Only one trailing empty part is dropped; any other empty part fails in parseIpv4Number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto number = parseIpv4Number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  // Every part but the last must fit in one byte.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last number fills the bytes the others leave: with n numbers the limit is 2^(8*(5-n)). For
  // "0x7f.1" that is 127 and 1, limit 2^24, address 1 + (127 << 24), serialised as 127.0.0.1.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::optional<Ipv6Address> parseIpv6(std::u32string_view input) {
  Ipv6Address address{};
  int pieceIndex = 0;
  std::optional<int> compress;
  std::size_t pointer = 0;
  // Reading past the end yields kEof, a value above every Unicode code point, so the checks below
  // need no separate bounds tests.
  const auto at = [&](std::size_t index) -> char32_t { return index < input.size() ? input[index] : 0xFFFFFFFF; };
  constexpr char32_t kEof = 0xFFFFFFFF;

  // Only a leading "::" may start with ':'; pieceIndex then moves to 1 and compress records where
  // the zeros go.
  if (at(pointer) == U':') {
    if (at(pointer + 1) != U':') return std::nullopt;
    pointer += 2;
    compress = ++pieceIndex;
  }
  while (at(pointer) != kEof) {
    if (pieceIndex == 8) return std::nullopt;
    // A ':' at the start of a piece is the second colon of "::"; a second "::" fails.
    if (at(pointer) == U':') {
      if (compress) return std::nullopt;
      ++pointer;
      compress = ++pieceIndex;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // At most four hex digits are read; a fifth is then neither '.', ':' nor the end and fails
    // below.
    while (length < 4 && isAsciiHexDigit(at(pointer))) {
      value = value * 16 + static_cast<unsigned>(hexValue(at(pointer)));
      ++pointer;
      ++length;
    }
    if (at(pointer) == U'.') {
      if (length == 0) return std::nullopt;
      // The digits just read are re-read as the first decimal number of an embedded IPv4 tail,
      // which needs two free pieces, hence pieceIndex at most 6.
      pointer -= length;
      if (pieceIndex > 6) return std::nullopt;
      int numbersSeen = 0;
      while (at(pointer) != kEof) {
        std::optional<unsigned> ipv4Piece;
        if (numbersSeen > 0) {
          if (at(pointer) != U'.' || numbersSeen >= 4) return std::nullopt;
          ++pointer;
        }
        if (!isAsciiDigit(at(pointer))) return std::nullopt;
        while (isAsciiDigit(at(pointer))) {
          const unsigned number = at(pointer) - U'0';
          if (!ipv4Piece) {
            ipv4Piece = number;
          } else if (*ipv4Piece == 0) {
            return std::nullopt;
          } else {
            ipv4Piece = *ipv4Piece * 10 + number;
          }
          if (*ipv4Piece > 255) return std::nullopt;
          ++pointer;
        }
        address[pieceIndex] = static_cast<std::uint16_t>(address[pieceIndex] * 0x100 + *ipv4Piece);
        ++numbersSeen;
        if (numbersSeen == 2 || numbersSeen == 4) ++pieceIndex;
      }
      if (numbersSeen != 4) return std::nullopt;
      break;
    }
    if (at(pointer) == U':') {
      ++pointer;
      // A trailing single colon, as in "1:", fails.
      if (at(pointer) == kEof) return std::nullopt;
    } else if (at(pointer) != kEof) {
      return std::nullopt;
    }
    address[pieceIndex] = static_cast<std::uint16_t>(value);
    ++pieceIndex;
  }
  // The pieces after compress are swapped to the end. For "1::2", parsing leaves [1,2,0,...],
  // pieceIndex 2 and compress 1; one swap moves 2 to index 7.
  if (compress) {
    int swaps = pieceIndex - *compress;
    pieceIndex = 7;
    while (pieceIndex != 0 && swaps > 0) {
      std::swap(address[pieceIndex], address[*compress + swaps - 1]);
      --pieceIndex;
      --swaps;
    }
  } else if (pieceIndex != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialiseIpv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift > 0) out += '.';
  }
  return out;
}

std::string serialiseIpv6(const Ipv6Address &address) {
  // The first longest run of two or more zero pieces is compressed.
  int compress = -1, bestLength = 1;
  // bestLength starts at 1 so a single zero piece is never compressed, and the strict comparison
  // keeps the first of equally long runs.
  for (int i = 0; i < 8;) {
    int end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > bestLength) compress = i, bestLength = end - i;
    i = end == i ? i + 1 : end;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      // At index 0 the run writes "::"; later the previous piece already ended with ':'. For
      // [1,0,0,0,0,0,0,0] this gives "1::", since the remaining zeros are skipped.
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string piece;
    // Lower-case hex without leading zeros; a zero piece still writes "0".
    for (unsigned value = address[i]; value > 0 || piece.empty(); value >>= 4) piece.insert(piece.begin(), kHex[value & 0xF]);
    out += piece;
    if (i != 7) out += ':';
  }
  return out;
}

} // namespace coffermaster::shell::url
