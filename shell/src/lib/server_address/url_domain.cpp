// Domain to ASCII: UTS #46 ToASCII with Transitional_Processing, CheckHyphens, UseSTD3ASCIIRules and
// VerifyDnsLength off, CheckBidi and CheckJoiners on.
//
// libidn2 does the mapping, normalisation, validity, joiner and Punycode work, but it always checks
// hyphens and label lengths and validates labels against IDNA2008 rather than the UTS #46 table.
// So the domain is split into labels here, and plain ASCII labels (the common case, and the one
// where those extra checks would refuse what the standard accepts, such as "a--b" or "-x") are
// only lower-cased, which is exactly what ToASCII does to them. Labels with other code points, and
// ASCII labels that claim to be Punycode ("xn--"), go to libidn2 one at a time. What stays different
// from the standard is listed in docs/server-address.md.

#include <idn2.h>

#include <cstdlib>
#include <memory>

#include "url_code_points.h"
#include "url_host.h"

namespace coffermaster::shell::url {

namespace {

// The full stops that UTS #46 maps to "." before it splits a domain into labels.
bool isLabelSeparator(char32_t c) { return c == U'.' || c == 0x3002 || c == 0xFF0E || c == 0xFF61; }

bool isAscii(std::u32string_view text) {
  for (const char32_t c : text) {
    if (c > 0x7F) return false;
  }
  return true;
}

bool claimsPunycode(std::u32string_view label) {
  return label.size() >= 4 && asciiLower(label[0]) == U'x' && asciiLower(label[1]) == U'n' && label[2] == U'-' &&
         label[3] == U'-';
}

std::optional<std::string> labelToAscii(std::u32string_view label) {
  if (isAscii(label) && !claimsPunycode(label)) {
    std::string lower;
    for (const char32_t c : label) lower.push_back(static_cast<char>(asciiLower(c)));
    return lower;
  }
  // libidn2 reads C strings: a NUL would silently cut the label short. UTS #46 keeps a NUL, and
  // the host parser refuses it, so refusing it here gives the same answer.
  if (label.find(U'\0') != std::u32string_view::npos) return std::nullopt;
  const std::string utf8 = encodeUtf8(label);
  char *output = nullptr;
  const int status = idn2_lookup_u8(reinterpret_cast<const uint8_t *>(utf8.c_str()),
                                    reinterpret_cast<uint8_t **>(&output), IDN2_NONTRANSITIONAL);
  const std::unique_ptr<char, decltype(&std::free)> owned(output, &std::free);
  if (status != IDN2_OK || !output) return std::nullopt;
  return std::string(output);
}

} // namespace

std::optional<std::string> domainToAscii(std::string_view domainUtf8) {
  const std::u32string domain = decodeUtf8(domainUtf8);
  std::string result;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= domain.size(); ++i) {
    if (i < domain.size() && !isLabelSeparator(domain[i])) continue;
    const auto label = labelToAscii(std::u32string_view(domain).substr(start, i - start));
    if (!label) return std::nullopt;
    result += *label;
    if (i < domain.size()) result += '.';
    start = i + 1;
  }
  if (result.empty()) return std::nullopt;
  return result;
}

} // namespace coffermaster::shell::url
