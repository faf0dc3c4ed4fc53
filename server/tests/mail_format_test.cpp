// The message form of outgoing mail: CRLF lines, encoded non-ASCII subjects, and no header that a
// line break in an address or subject could extend.
#include <gtest/gtest.h>

#include "mail/mailer.h"

namespace coffermaster::server {
namespace {

TEST(MailFormat, WritesAPlainTextMessageWithEncodedSubject) {
  const auto text = formatMessage("Coffermaster <noreply@vault.example>",
                                  {"ana@example.test", "Einladung für dich", "Zeile eins\nZeile zwei"}, 0);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("To: ana@example.test\r\n"), std::string::npos);
  EXPECT_NE(text->find("Subject: =?UTF-8?B?"), std::string::npos);
  EXPECT_NE(text->find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos);
  EXPECT_NE(text->find("@vault.example>\r\n"), std::string::npos);
  EXPECT_NE(text->find("\r\n\r\nZeile eins\r\nZeile zwei\r\n"), std::string::npos);
  EXPECT_EQ(text->find("\n\n"), std::string::npos);
}

TEST(MailFormat, RefusesLineBreaksInHeaderValues) {
  const MailMessage cases[] = {
      {"ana@example.test\r\nBcc: eve@example.test", "Einladung", "x"},
      {"ana@example.test", "Einladung\nBcc: eve@example.test", "x"},
      {"", "Einladung", "x"},
  };
  for (const auto &message : cases) EXPECT_FALSE(formatMessage("noreply@vault.example", message, 0)) << message.to;
  EXPECT_FALSE(formatMessage("noreply@vault.example\r\nBcc: eve@example.test", {"ana@example.test", "s", "x"}, 0));
}

} // namespace
} // namespace coffermaster::server
