#include <gtest/gtest.h>

#include "navigation_guard.h"

namespace coffermaster::shell {
namespace {

TEST(NavigationGuard, AllowsOnlyTheShellsOwnPageAndBlank) {
  const std::vector<std::pair<const char *, bool>> cases{
      {"cmapp://localhost/index.html", true},
      {"cmapp://localhost/alle", true},
      {"about:blank", true},
      {"cmapp://evil/index.html", false},
      {"https://example.com/", false},
      {"http://localhost:5173/", false},
      {"file:///etc/passwd", false},
      {"about:blank#x", false},
      {"coffermaster://einladung/abc", false},
  };
  for (const auto &[url, allowed] : cases) EXPECT_EQ(isAllowedNavigation(QUrl(QString::fromLatin1(url))), allowed) << url;
}

} // namespace
} // namespace coffermaster::shell
