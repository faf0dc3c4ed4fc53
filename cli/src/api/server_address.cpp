#include "api/server_address.h"

#include <memory>

#include <curl/curl.h>

#include "text/unicode.h"

namespace coffermaster::cli {

namespace {

struct UrlDeleter {
  void operator()(CURLU *url) const { curl_url_cleanup(url); }
};

struct PartDeleter {
  void operator()(char *part) const { curl_free(part); }
};

using Part = std::unique_ptr<char, PartDeleter>;

Part part(CURLU *url, CURLUPart which, unsigned flags = 0) {
  char *value = nullptr;
  if (curl_url_get(url, which, &value, flags) != CURLUE_OK) return nullptr;
  return Part(value);
}

std::string lowered(std::string text) {
  for (char &c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

bool isLoopback(const std::string &host) {
  if (host == "localhost" || host == "[::1]") return true;
  // Dotted IPv4 in 127.0.0.0/8 (libcurl has already normalised the other IPv4 spellings).
  return host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string::npos;
}

} // namespace

std::string normalizeServerAddress(std::string_view input) {
  std::string text(trimJs(input));
  if (text.empty()) throw ServerAddressError("Enter the address of your Coffermaster server.");
  if (text.find("://") == std::string::npos) text = "https://" + text;
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    throw ServerAddressError("This is not a valid server address.");
  }
  const Part scheme = part(url.get(), CURLUPART_SCHEME);
  const Part host = part(url.get(), CURLUPART_HOST);
  if (!scheme || !host || *host.get() == '\0') throw ServerAddressError("This is not a valid server address.");
  const std::string schemeText = lowered(scheme.get());
  const std::string hostText = lowered(host.get());
  if (schemeText != "https" && !(schemeText == "http" && isLoopback(hostText))) {
    throw ServerAddressError("The server address must begin with https:// (plain http only to this machine).");
  }
  if (part(url.get(), CURLUPART_USER) || part(url.get(), CURLUPART_PASSWORD)) {
    throw ServerAddressError("The server address must not contain a user name or password.");
  }
  const Part path = part(url.get(), CURLUPART_PATH);
  if ((path && std::string_view(path.get()) != "/" && *path.get() != '\0') || part(url.get(), CURLUPART_QUERY) ||
      part(url.get(), CURLUPART_FRAGMENT)) {
    throw ServerAddressError("The server address must be just the server, without a path, query or fragment.");
  }
  std::string origin = schemeText + "://" + hostText;
  if (const Part port = part(url.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)) origin += ":" + std::string(port.get());
  return origin;
}

} // namespace coffermaster::cli
