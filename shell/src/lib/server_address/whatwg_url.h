#pragma once
// An absolute URL as the URL standard's basic URL parser yields it, and its serialisation.
// Components are UTF-8 and already percent-encoded, exactly as the standard keeps them.
//
//   const auto url = parseUrl(" HTTPS://User@Vault.Example.TEST:443/a/../b?q#f ");
//   url->href() == "https://User@vault.example.test/b?q#f"; url->port == std::nullopt

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url_host.h"

namespace coffermaster::shell::url {

struct WhatwgUrl {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<UrlHost> host;
  std::optional<std::uint16_t> port; ///< nullopt also when it was the scheme's default port
  std::vector<std::string> path;     ///< segments, unless the path is opaque
  std::optional<std::string> opaquePath;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool isSpecial() const;
  bool hasCredentials() const { return !username.empty() || !password.empty(); }
  /// The URL serialiser (what a browser's URL.href gives).
  std::string href() const;
};

/// The basic URL parser without a base URL: relative references fail. nullopt is failure.
std::optional<WhatwgUrl> parseUrl(std::string_view inputUtf8);

bool isSpecialScheme(std::string_view scheme);
/// 80, 443, 21 for the special schemes that have one; nullopt otherwise.
std::optional<std::uint16_t> defaultPort(std::string_view scheme);

} // namespace coffermaster::shell::url
