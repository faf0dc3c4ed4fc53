/*
 * Keeps the table of special schemes with their default ports, answers scheme questions from it,
 * and writes a WhatwgUrl back to a string component by component with its delimiters.
 */
#include "whatwg_url.h"

#include <array>
#include <utility>

namespace coffermaster::shell::url {

namespace {

constexpr std::array<std::pair<std::string_view, std::optional<std::uint16_t>>, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

} // namespace

bool isSpecialScheme(std::string_view scheme) {
  for (const auto &[name, port] : kSpecialSchemes) {
    if (name == scheme) return true;
  }
  return false;
}

std::optional<std::uint16_t> defaultPort(std::string_view scheme) {
  for (const auto &[name, port] : kSpecialSchemes) {
    if (name == scheme) return port;
  }
  return std::nullopt;
}

bool WhatwgUrl::isSpecial() const { return isSpecialScheme(scheme); }

std::string WhatwgUrl::href() const {
  std::string out = scheme + ':';
  if (host) {
    out += "//";
    if (hasCredentials()) {
      out += username;
      // An empty password writes no ':', so a URL with only a username serialises as "user@host".
      if (!password.empty()) out += ':' + password;
      out += '@';
    }
    out += host->serialise();
    // A port equal to the scheme's default is already nullopt and writes nothing.
    if (port) out += ':' + std::to_string(*port);
  }
  if (opaquePath) {
    out += *opaquePath;
  } else {
    // Without a host, a path starting with an empty segment would read as an authority.
    if (!host && path.size() > 1 && path.front().empty()) out += "/.";
    for (const auto &segment : path) out += '/' + segment;
  }
  if (query) out += '?' + *query;
  if (fragment) out += '#' + *fragment;
  return out;
}

} // namespace coffermaster::shell::url
