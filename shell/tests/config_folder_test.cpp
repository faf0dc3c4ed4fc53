/*
 * Tests configFolder, which builds the program's configuration path from the environment given to
 * it. An absolute XDG_CONFIG_HOME is used as the base. Otherwise, an absolute HOME with ".config"
 * appended is used. With neither, there is no folder.
 */
#include <gtest/gtest.h>

#include "config_folder.h"

namespace coffermaster::shell {
namespace {

// Builds an environment from scratch, so no variable of the real process leaks into a case.
QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> values) {
  QProcessEnvironment env;
  for (const auto &[name, value] : values) env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
  return env;
}

TEST(ConfigFolder, FollowsTheBaseDirectoryRules) {
  EXPECT_EQ(configFolder(environment({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}})),
            QStringLiteral("/cfg/com.tovaluna.coffermaster"));
  EXPECT_EQ(configFolder(environment({{"HOME", "/home/u"}})),
            QStringLiteral("/home/u/.config/com.tovaluna.coffermaster"));
  // A relative or empty XDG_CONFIG_HOME is ignored and HOME/.config is used instead. A trailing
  // slash in HOME does not produce a double slash.
  EXPECT_EQ(configFolder(environment({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/u"}})),
            QStringLiteral("/home/u/.config/com.tovaluna.coffermaster"));
  EXPECT_EQ(configFolder(environment({{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u/"}})),
            QStringLiteral("/home/u/.config/com.tovaluna.coffermaster"));
}

TEST(ConfigFolder, IsMissingWithoutAnAbsoluteBase) {
  EXPECT_FALSE(configFolder(environment({})));
  EXPECT_FALSE(configFolder(environment({{"HOME", "relative"}})));
}

} // namespace
} // namespace coffermaster::shell
