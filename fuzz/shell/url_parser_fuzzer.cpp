// The shell's URL parser and the server address built on it: any text either fails or gives a
// URL whose serialisation parses back to itself, and an accepted server address is a fixed point.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "server_address/server_address.h"
#include "server_address/whatwg_url.h"

using namespace coffermaster::shell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  if (const auto parsed = url::parseUrl(text)) {
    const std::string href = parsed->href();
    const auto again = url::parseUrl(href);
    if (!again || again->href() != href) std::abort();
  }
  const auto address = normaliseServerAddress(QString::fromUtf8(text.data(), qsizetype(text.size())));
  if (const auto *normalised = std::get_if<QString>(&address)) {
    const auto twice = normaliseServerAddress(*normalised);
    if (!std::holds_alternative<QString>(twice) || std::get<QString>(twice) != *normalised) std::abort();
  }
  return 0;
}
