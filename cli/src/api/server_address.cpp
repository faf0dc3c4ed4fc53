#include "api/server_address.h"

#include <algorithm>
#include <charconv>

#include <arpa/inet.h>

#include "text/unicode.h"

namespace coffermaster::cli {

namespace {

[[noreturn]] void refuse(const std::string &why) { throw ServerAddressError(why); }

// Only ASCII A–Z are folded; the host is checked as ASCII afterwards, so a host with other bytes
// is refused anyway.
std::string lowered(std::string_view text) {
  std::string result(text);
  for (char &c : result) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return result;
}

// Called on an already lowered host, so only a–z, 0–9 and hyphen pass. For "vault.example.org" the
// loop takes "vault", "example" and "org"; an empty label, as in "a..b" or the trailing dot of
// "a.", refuses the whole name.
bool isDnsName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t start = 0;
  while (start <= host.size()) {
    // On the last label find gives npos; the min makes end the size, and start = size + 1 then
    // ends the loop.
    const std::size_t end = std::min(host.find('.', start), host.size());
    const std::string_view label = host.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    if (!std::all_of(label.begin(), label.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; })) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool isIpv4(const std::string &host) {
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// Gets the lowered host with IPv6 still in brackets; IPv4 loopback is any valid dotted address
// beginning "127.", IPv6 loopback only ::1.
bool isLoopback(const std::string &host) {
  if (host == "localhost") return true;
  if (host.starts_with('[')) {
    in6_addr address{};
    return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
  }
  return isIpv4(host) && host.starts_with("127.");
}

} // namespace

ServerOrigin parseServerOrigin(std::string_view input) {
  std::string text(trimJs(input));
  if (text.empty()) refuse("Enter the address of your Coffermaster server.");
  if (text.find("://") == std::string::npos) text = "https://" + text;
  const auto schemeEnd = text.find("://");
  ServerOrigin origin;
  origin.scheme = lowered(std::string_view(text).substr(0, schemeEnd));
  std::string_view rest = std::string_view(text).substr(schemeEnd + 3);
  // The authority ends at the first "/", "?" or "#"; "host/" leaves the tail "/", which is
  // allowed, while "host/x" is refused below.
  const auto authorityEnd = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  if (authority.find('@') != std::string_view::npos) refuse("The server address must not contain a user name or password.");
  if (!tail.empty() && tail != "/") refuse("The server address must be just the server, without a path, query or fragment.");

  std::string_view hostPart = authority;
  std::string_view portPart;
  // A bracketed host is split at "]" because the IPv6 address itself contains colons; only ":port"
  // may follow the bracket.
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) refuse("This is not a valid server address.");
    hostPart = authority.substr(0, close + 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') refuse("This is not a valid server address.");
      portPart = authority.substr(close + 2);
    }
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    hostPart = authority.substr(0, colon);
    // "example.org:" leaves an empty portPart, which below gives the scheme's default port.
    portPart = authority.substr(colon + 1);
  }
  origin.host = lowered(hostPart);
  const bool ipv6 = origin.host.starts_with('[');
  in6_addr ignored{};
  // The host is validated before the scheme, so an invalid host is reported as such even when the
  // scheme is unsupported too.
  if (ipv6 ? inet_pton(AF_INET6, origin.host.substr(1, origin.host.size() - 2).c_str(), &ignored) != 1
           : !(isIpv4(origin.host) || isDnsName(origin.host))) {
    refuse("This is not a valid server address.");
  }
  if (origin.scheme != "https" && origin.scheme != "http") refuse("The server address must begin with https://.");
  if (origin.scheme == "http" && !isLoopback(origin.host)) {
    refuse("The server address must begin with https:// (plain http only to this machine).");
  }
  const int defaultPort = origin.scheme == "https" ? 443 : 80;
  origin.port = defaultPort;
  if (!portPart.empty()) {
    // from_chars refuses a sign or space at the start; the end check refuses trailing text such as
    // "80x", and 0 or anything above 65535 is refused.
    const auto [end, error] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), origin.port);
    if (error != std::errc{} || end != portPart.data() + portPart.size() || origin.port < 1 || origin.port > 65535) {
      refuse("The port of the server address is not valid.");
    }
  }
  origin.explicitPort = origin.port != defaultPort;
  return origin;
}

std::string normalizeServerAddress(std::string_view input) {
  const ServerOrigin origin = parseServerOrigin(input);
  return origin.scheme + "://" + origin.host + (origin.explicitPort ? ":" + std::to_string(origin.port) : "");
}

} // namespace coffermaster::cli
