#include <gtest/gtest.h>

#include "app/server_config.h"

namespace coffermaster::server {
namespace {

TEST(ServerConfig, ReadsEveryMemberAndKeepsDefaultsForTheRest) {
  const auto load = parseServerConfig(R"({
    "clients": {"desktop": {"latest_version": "2.1.0", "min_version": "2.0.1"}},
    "release_notes_url": "https://vault.example/notes",
    "allowed_origins": ["https://vault.example"],
    "max_body_bytes": 2048
  })");
  ASSERT_TRUE(load.config) << load.error;
  EXPECT_EQ(load.config->clients.at("desktop").latestVersion, "2.1.0");
  EXPECT_EQ(load.config->clients.at("web").minVersion, "2.0.0");
  EXPECT_EQ(load.config->releaseNotesUrl, "https://vault.example/notes");
  EXPECT_EQ(load.config->allowedOrigins, std::vector<std::string>{"https://vault.example"});
  EXPECT_EQ(load.config->maxBodyBytes, 2048u);
}

TEST(ServerConfig, RefusesIllFormedMembersWithAReason) {
  for (const char *text : {"[]", "{", R"({"clients": {"web": {"latest_version": 2}}})",
                           R"({"allowed_origins": "https://x"})", R"({"max_body_bytes": -5})",
                           R"({"release_notes_url": 7})"}) {
    const auto load = parseServerConfig(text);
    EXPECT_FALSE(load.config) << text;
    EXPECT_FALSE(load.error.empty()) << text;
  }
}

} // namespace
} // namespace coffermaster::server
