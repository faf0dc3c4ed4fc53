/*
 * Table-driven checks of normaliseServerAddress, which turns user input into a scheme-and-host
 * origin or one of its error codes. Each Case pairs an input with either the expected origin or
 * the errorCode text. One parameterised test compares whichever alternative the returned variant
 * holds, so the accepted and refused tables share the same body. A separate test ties the rule for
 * plain http to the connect-src directive of the page's content security policy, so the two cannot
 * drift apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include <coffermaster/page_policy.h>

#include "server_address/server_address.h"

namespace coffermaster::shell {
namespace {

struct Case {
  const char *input;
  const char *expected; ///< the normalised address, or the error code
};

class ServerAddressNormalisation : public testing::TestWithParam<Case> {};

TEST_P(ServerAddressNormalisation, GivesTheOriginOrTheCode) {
  const auto result = normaliseServerAddress(QString::fromUtf8(GetParam().input));
  // Turns either outcome into one string, so a wrong origin and a wrong error code both show up as
  // a plain text mismatch.
  const QString actual = std::holds_alternative<QString>(result) ? std::get<QString>(result)
                                                                  : errorCode(std::get<ServerAddressError>(result));
  EXPECT_EQ(actual.toStdString(), GetParam().expected) << "input: «" << GetParam().input << "»";
}

// Surrounding whitespace is trimmed, including ideographic space, no-break space, paragraph
// separator and NEL. A missing scheme becomes https, and the scheme and host are lowercased. Port
// 443 and a trailing slash are dropped, and hexadecimal or single-number IPv4 forms become dotted
// 127.0.0.1. An empty user and password are removed, non-ASCII hosts become punycode, IPv6 is
// lowercased inside brackets, and a trailing dot on the host is kept.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ServerAddressNormalisation,
    testing::Values(Case{"  vault.example.test  ", "https://vault.example.test"},
                    Case{"vault.example.test:8443", "https://vault.example.test:8443"},
                    Case{"https://vault.example.test:443/", "https://vault.example.test"},
                    Case{"HTTPS://Vault.Example.TEST", "https://vault.example.test"},
                    Case{"localhost:3000", "https://localhost:3000"},
                    Case{"http://localhost:3000/", "http://localhost:3000"},
                    Case{"http://LOCALHOST", "http://localhost"},
                    Case{"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
                    Case{"http://0x7f.1:8080", "http://127.0.0.1:8080"},
                    Case{"http://2130706433", "http://127.0.0.1"},
                    Case{"https://:@vault.example.test", "https://vault.example.test"},
                    Case{"https://Bücher.example.test", "https://xn--bcher-kva.example.test"},
                    Case{"https://[2001:DB8::1]:443", "https://[2001:db8::1]"},
                    Case{"\u3000\u00a0vault.example.test\u2029\u0085", "https://vault.example.test"},
                    Case{"https://vault.example.test.", "https://vault.example.test."}));

INSTANTIATE_TEST_SUITE_P(
    Refused, ServerAddressNormalisation,
    testing::Values(Case{"", "empty"}, Case{"   ", "empty"}, Case{"\t\n\u3000", "empty"},
                    Case{"https://", "invalid"}, Case{"://", "invalid"}, Case{"https://exa mple.test", "invalid"},
                    Case{"vault.example.test:99999", "invalid"}, Case{"https://[::1", "invalid"},
                    Case{"vault.example.test:abc", "invalid"},
                    // No "://", so https is put in front and "mailto" becomes a user name.
                    Case{"mailto:a@vault.example.test", "credentials_not_allowed"},
                    Case{"http://vault.example.test", "scheme_not_allowed"},
                    Case{"http://localhost.example.test", "scheme_not_allowed"},
                    Case{"http://128.0.0.1", "scheme_not_allowed"}, Case{"http://[::2]", "scheme_not_allowed"},
                    // Loopback, but out of the page's reach (see isReachableLoopback).
                    Case{"http://127.0.0.2", "scheme_not_allowed"},
                    Case{"http://127.255.255.255:80", "scheme_not_allowed"},
                    Case{"http://[::1]:8080", "scheme_not_allowed"},
                    Case{"http://[0:0:0:0:0:0:0:1]", "scheme_not_allowed"},
                    Case{"http://[::ffff:127.0.0.1]", "scheme_not_allowed"},
                    Case{"ws://localhost", "scheme_not_allowed"}, Case{"ftp://vault.example.test", "scheme_not_allowed"},
                    Case{"file:///etc/passwd", "scheme_not_allowed"}, Case{"foo://localhost", "scheme_not_allowed"},
                    Case{"https://user@vault.example.test", "credentials_not_allowed"},
                    Case{"https://user:@vault.example.test", "credentials_not_allowed"},
                    Case{"https://:pw@vault.example.test", "credentials_not_allowed"},
                    Case{"https://user@vault.example.test/api", "credentials_not_allowed"},
                    Case{"https://vault.example.test/api", "path_not_allowed"},
                    Case{"https://vault.example.test//", "path_not_allowed"},
                    Case{"https://vault.example.test/?", "path_not_allowed"},
                    Case{"https://vault.example.test/#top", "path_not_allowed"},
                    Case{"https://vault.example.test#", "path_not_allowed"}));

// An http address the rule accepts must be one the page may connect to: its policy's connect-src
// names each such host with any port.
TEST(ServerAddressRule, AcceptsPlainHttpOnlyWhereThePagePolicyAllowsIt) {
  // The page policy string is copied into std::string so find and substr can cut it.
  const std::string policy = kPageContentSecurityPolicy;
  const auto start = policy.find("connect-src ");
  ASSERT_NE(start, std::string::npos);
  // Takes the connect-src directive up to the next ';' and appends a space, so the last source is
  // also followed by a space and the search below matches whole entries only. If no ';' follows,
  // substr clamps its count and keeps the rest of the policy.
  const std::string connectSources = policy.substr(start, policy.find(';', start) - start) + ' ';
  for (const char *host : {"localhost", "127.0.0.1", "127.0.0.2", "127.1.2.3", "[::1]", "vault.example.test"}) {
    const auto result = normaliseServerAddress(QStringLiteral("http://%1:8080").arg(QLatin1String(host)));
    // Hosts the rule refuses are skipped: only accepted http hosts must appear in the policy.
    if (!std::holds_alternative<QString>(result)) continue;
    EXPECT_NE(connectSources.find(" http://" + std::string(host) + ":* "), std::string::npos)
        << "accepted but out of the page's reach: " << host;
  }
  // Both must be accepted, so the loop cannot pass just because the rule refuses every host.
  EXPECT_TRUE(std::holds_alternative<QString>(normaliseServerAddress(QStringLiteral("http://127.0.0.1:8080"))));
  EXPECT_TRUE(std::holds_alternative<QString>(normaliseServerAddress(QStringLiteral("http://localhost:8080"))));
}

} // namespace
} // namespace coffermaster::shell
