/*
 * Tests that normalizeServerAddress reduces its input to a scheme, host and port origin. It throws
 * ServerAddressError for credentials, a path, a query or a fragment, and for plain http to a host
 * that is not loopback.
 */
#include <gtest/gtest.h>

#include "api/server_address.h"

namespace coffermaster::cli {
namespace {

TEST(ServerAddress, NormalizesToTheOrigin) {
  // Surrounding white space and a trailing slash are removed, a missing scheme becomes https,
  // scheme and host are lowercased, and the default port 443 is dropped while other ports stay.
  // http is kept only for loopback hosts.
  const struct {
    const char *input;
    const char *expected;
  } cases[] = {
      {" vault.example.org/ ", "https://vault.example.org"},
      {"HTTPS://Vault.Example.org:443", "https://vault.example.org"},
      {"https://vault.example.org:8443", "https://vault.example.org:8443"},
      {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
      {"http://localhost:8787/", "http://localhost:8787"},
      {"http://[::1]:8787", "http://[::1]:8787"},
  };
  for (const auto &[input, expected] : cases) EXPECT_EQ(normalizeServerAddress(input), expected) << input;
}

TEST(ServerAddress, RefusesWhatWouldLeakOrMislead) {
  // A host that merely begins with localhost does not count as loopback, and a scheme with no host
  // is refused.
  for (const char *input : {"", "   ", "http://vault.example.org", "http://localhost.example.org", "ftp://vault.example.org",
                            "https://ada:pw@vault.example.org", "https://vault.example.org/api", "https://vault.example.org/?x=1",
                            "https://vault.example.org/#top", "https://"}) {
    EXPECT_THROW(normalizeServerAddress(input), ServerAddressError) << input;
  }
}

} // namespace
} // namespace coffermaster::cli
