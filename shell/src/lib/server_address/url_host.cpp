/*
 * Turns host text into a UrlHost and back. A bracketed input is read as IPv6. A host of a
 * non-special scheme is only checked and percent-encoded as an opaque host. Any other host is
 * percent-decoded, mapped to ASCII through domainToAscii, checked for forbidden code points, and
 * then kept either as a domain or as an IPv4 address. serialise writes each kind back as text.
 */
#include "url_host.h"

#include "url_code_points.h"

namespace coffermaster::shell::url {

using namespace std::string_view_literals;

namespace {

constexpr std::u32string_view kForbiddenHostCodePoints = U"\0\t\n\r #/:<>?@[\\]^|"sv;

bool isForbiddenHostCodePoint(char32_t c) { return kForbiddenHostCodePoints.find(c) != std::u32string_view::npos; }

bool isForbiddenDomainCodePoint(char32_t c) {
  // Forbidden domain code points are the forbidden host ones plus all C0 controls, '%' and U+007F;
  // they are checked on the ASCII result of domainToAscii.
  return isForbiddenHostCodePoint(c) || c <= 0x1F || c == U'%' || c == 0x7F;
}

std::optional<UrlHost> parseOpaqueHost(std::u32string_view input) {
  UrlHost host;
  for (const char32_t c : input) {
    if (isForbiddenHostCodePoint(c)) return std::nullopt;
    appendPercentEncoded(host.text, c, EncodeSet::C0Control);
  }
  host.kind = host.text.empty() ? UrlHost::Kind::Empty : UrlHost::Kind::Opaque;
  return host;
}

} // namespace

std::optional<UrlHost> parseHost(std::u32string_view input, bool isOpaque) {
  if (!input.empty() && input.front() == U'[') {
    // A lone "[" fails here too, since its last code point is '[' itself.
    if (input.back() != U']' || input.size() < 2) return std::nullopt;
    const auto address = parseIpv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    UrlHost host;
    host.kind = UrlHost::Kind::Ipv6;
    host.ipv6 = *address;
    return host;
  }
  if (isOpaque) return parseOpaqueHost(input);

  // Percent-decoding works on bytes, so "%C3%A9" decodes to the two bytes of "é"; decoding them
  // again turns any invalid sequence into U+FFFD before ICU sees the domain.
  const std::string domain = encodeUtf8(decodeUtf8(percentDecode(encodeUtf8(input))));
  auto asciiDomain = domainToAscii(domain);
  if (!asciiDomain) return std::nullopt;
  for (const char c : *asciiDomain) {
    if (isForbiddenDomainCodePoint(static_cast<unsigned char>(c))) return std::nullopt;
  }
  UrlHost host;
  // Once the domain looks numeric, it must parse as IPv4 or the host fails: "1.2.3.4.5" fails here
  // and is not kept as a domain.
  if (endsInANumber(*asciiDomain)) {
    const auto address = parseIpv4(*asciiDomain);
    if (!address) return std::nullopt;
    host.kind = UrlHost::Kind::Ipv4;
    host.ipv4 = *address;
    return host;
  }
  host.kind = UrlHost::Kind::Domain;
  host.text = std::move(*asciiDomain);
  return host;
}

std::string UrlHost::serialise() const {
  switch (kind) {
  case Kind::Ipv4:
    return serialiseIpv4(ipv4);
  case Kind::Ipv6:
    return '[' + serialiseIpv6(ipv6) + ']';
  case Kind::Domain:
  case Kind::Opaque:
  case Kind::Empty:
    return text;
  }
  // Reached only for a Kind value outside the enumerators.
  return text;
}

} // namespace coffermaster::shell::url
