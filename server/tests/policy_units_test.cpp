// Version policy, rate limits and the server secret.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "auth/server_secret.h"
#include "ratelimit/rate_limiter.h"
#include "system/client_policy.h"
#include "temp_dir.h"
#include "util/semver.h"

namespace coffermaster::server {
namespace {

struct VersionCase {
  const char *version;
  const char *other;
  std::optional<bool> lower;
};

TEST(Semver, ComparesByPrecedence) {
  const VersionCase cases[] = {
      {"2.0.0", "2.0.1", true},         {"2.0.1", "2.0.1-rc.1", false}, {"2.0.1-rc.1", "2.0.1", true},
      {"2.0.1-alpha", "2.0.1-alpha.1", true}, {"2.0.1-alpha.1", "2.0.1-alpha.beta", true},
      {"2.0.1-beta.2", "2.0.1-beta.11", true}, {"1.10.0", "1.9.0", false}, {"2.0.1+build.5", "2.0.1", false},
      {" 2.0.0 ", "2.0.1", true},        {"2.0", "2.0.1", std::nullopt}, {"02.0.0", "2.0.1", std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(isLowerVersion(c.version, c.other), c.lower) << c.version << " < " << c.other;
}

TEST(ClientPolicy, RefusesOnlyKnownOldClients) {
  const std::map<std::string, ClientVersions> policy{{"desktop", {"2.1.0", "2.0.1"}}};
  const auto refusal = clientVersionRefusal(policy, "desktop", "2.0.0");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->status, 426);
  EXPECT_EQ(refusal->details["min_version"], "2.0.1");
  EXPECT_FALSE(clientVersionRefusal(policy, "desktop", "2.0.1"));
  EXPECT_FALSE(clientVersionRefusal(policy, "web", "0.0.1"));
  EXPECT_FALSE(clientVersionRefusal(policy, "desktop", "not a version"));
  EXPECT_FALSE(clientVersionRefusal(policy, "desktop", ""));
}

TEST(RateLimiter, LimitsPerAddressAndPerEmailAndForgetsAfterTheWindow) {
  RateLimiter limiter(RateLimitPolicy{10, 3, 2});
  EXPECT_FALSE(limiter.emailAttempt("codes", "a@x.y", 0));
  EXPECT_FALSE(limiter.emailAttempt("codes", "a@x.y", 1000));
  EXPECT_EQ(limiter.emailAttempt("codes", "a@x.y", 2000), 8); // the e-mail's window is full
  EXPECT_FALSE(limiter.emailAttempt("other", "a@x.y", 2000));  // another family counts apart
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(limiter.addressAttempt("signin", "10.0.0.1", 3000));
  EXPECT_EQ(limiter.addressAttempt("signin", "10.0.0.1", 3000), 10); // the address's window is full
  EXPECT_FALSE(limiter.addressAttempt("signin", "10.0.0.2", 3000));
  EXPECT_FALSE(limiter.emailAttempt("codes", "a@x.y", 10000));
}

TEST(RateLimiter, CountsFailuresPerAddressAndClientTogether) {
  RateLimiter limiter(RateLimitPolicy{10, 100, 2});
  limiter.recordFailure("signin", "a@x.y", "10.0.0.9", 0);
  EXPECT_FALSE(limiter.failureWait("signin", "a@x.y", "10.0.0.9", 0));
  limiter.recordFailure("signin", "a@x.y", "10.0.0.9", 1000);
  EXPECT_EQ(limiter.failureWait("signin", "a@x.y", "10.0.0.9", 1000), 9);
  EXPECT_FALSE(limiter.failureWait("signin", "a@x.y", "10.0.0.1", 1000)); // the owner elsewhere
  EXPECT_FALSE(limiter.failureWait("signin", "b@x.y", "10.0.0.9", 1000));
  EXPECT_FALSE(limiter.failureWait("signin", "a@x.y", "10.0.0.9", 10000));
}

TEST(RateLimiter, KeepsABoundedTableUnderAFloodOfAddresses) {
  RateLimiter limiter(RateLimitPolicy{300, 1, 1}, 1000);
  for (int i = 0; i < 5000; ++i) limiter.addressAttempt("signin", "fd00::" + std::to_string(i), i);
  EXPECT_LE(limiter.trackedKeys(), 1000u);
  // Checking alone tracks nothing, and the most recent addresses are still held to their limit.
  for (int i = 0; i < 5000; ++i) limiter.failureWait("signin", "a@x.y", "fd01::" + std::to_string(i), 5000);
  EXPECT_LE(limiter.trackedKeys(), 1000u);
  EXPECT_TRUE(limiter.addressAttempt("signin", "fd00::4999", 5000));
  // Idle keys go after one window.
  limiter.addressAttempt("signin", "10.0.0.1", 400000);
  EXPECT_EQ(limiter.trackedKeys(), 1u);
}

TEST(ServerSecret, IsCreatedPrivateOnceAndReadBackTheSame) {
  coffermaster::testing::TempDir dir;
  const auto file = dir.path() / "server.secret";
  std::string why;
  const auto created = ServerSecret::loadOrCreate(file, why);
  ASSERT_TRUE(created) << why;
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(std::filesystem::file_size(file), 32u);
  const auto loaded = ServerSecret::loadOrCreate(file, why);
  ASSERT_TRUE(loaded) << why;
  EXPECT_EQ(loaded->keyedHash("auth", "x"), created->keyedHash("auth", "x"));
  EXPECT_NE(loaded->keyedHash("auth", "x"), loaded->keyedHash("salt", "x"));

  chmod(file.c_str(), 0644);
  EXPECT_FALSE(ServerSecret::loadOrCreate(file, why));
  EXPECT_NE(why.find("chmod 600"), std::string::npos) << why;
}

} // namespace
} // namespace coffermaster::server
