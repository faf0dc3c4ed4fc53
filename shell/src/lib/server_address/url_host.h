#pragma once
// Hosts of the URL standard: the host parser with its IPv4 and IPv6 parsers, and the host
// serialiser.
//
//   parseHost(U"Vault.Example.TEST", false)->serialise() == "vault.example.test"
//   parseHost(U"0x7f.1", false)->serialise()             == "127.0.0.1"
//   parseHost(U"[0:0::1]", false)->serialise()           == "[::1]"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace coffermaster::shell::url {

using Ipv6Address = std::array<std::uint16_t, 8>;

struct UrlHost {
  enum class Kind { Domain, Ipv4, Ipv6, Opaque, Empty };

  Kind kind = Kind::Empty;
  std::string text; ///< Domain: ASCII, lower case; Opaque: percent-encoded
  std::uint32_t ipv4 = 0;
  Ipv6Address ipv6{};

  std::string serialise() const;
};

/// nullopt is failure. `isOpaque` is true for hosts of non-special schemes.
std::optional<UrlHost> parseHost(std::u32string_view input, bool isOpaque);

/// Whether the host parser must read an ASCII domain as an IPv4 address.
bool endsInANumber(std::string_view asciiDomain);
std::optional<std::uint32_t> parseIpv4(std::string_view input);
std::optional<Ipv6Address> parseIpv6(std::u32string_view input);
std::string serialiseIpv4(std::uint32_t address);
std::string serialiseIpv6(const Ipv6Address &address);

/// Domain to ASCII without strictness: UTS #46 ToASCII through ICU, see url_domain.cpp.
std::optional<std::string> domainToAscii(std::string_view domainUtf8);

} // namespace coffermaster::shell::url
