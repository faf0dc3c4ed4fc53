#include <gtest/gtest.h>

#include <cstdio>

#include "page_log.h"

namespace coffermaster::shell {
namespace {

std::string capture(bool enabled, const QString &message) {
  std::FILE *sink = std::tmpfile();
  PageLog(enabled, sink).write(message);
  std::rewind(sink);
  std::string content;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;) content.append(buffer, n);
  std::fclose(sink);
  return content;
}

TEST(PageLog, WritesOneLineWithPrefixOnlyWhenEnabled) {
  EXPECT_EQ(capture(true, QStringLiteral("start server=none kind=desktop")),
            "[frontend] start server=none kind=desktop\n");
  EXPECT_EQ(capture(false, QStringLiteral("start")), "");
}

TEST(PageLog, KeepsTheFirst500CharactersWithoutCuttingOne) {
  const QString ascii(600, QLatin1Char('a'));
  EXPECT_EQ(pageLogLine(ascii), "[frontend] " + std::string(500, 'a') + "\n");

  // 499 letters, then characters of two, three and four UTF-8 bytes (the last one outside the
  // basic plane, two UTF-16 units): exactly one of them fits.
  const QString mixed = QString(499, QLatin1Char('x')) + QString::fromUtf8("😀é€");
  EXPECT_EQ(pageLogLine(mixed), "[frontend] " + std::string(499, 'x') + "😀\n");
  EXPECT_EQ(pageLogLine(QString::fromUtf8("ä€😀")), "[frontend] ä€😀\n");
}

} // namespace
} // namespace coffermaster::shell
