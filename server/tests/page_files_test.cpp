#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"
#include "web/page_files.h"

namespace coffermaster::server {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path &file, const std::string &content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << content;
}

class PageFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    writeFile(m_dir.path() / "page/index.html", "<html></html>");
    writeFile(m_dir.path() / "page/assets/index-abc.js", "js");
    writeFile(m_dir.path() / "secret.txt", "outside");
    fs::create_symlink(m_dir.path() / "secret.txt", m_dir.path() / "page/link.txt");
    writeFile(m_dir.path() / "page/.env", "SMTP_PASSWORD=x");
    writeFile(m_dir.path() / "page/.git/config", "[remote]");
    writeFile(m_dir.path() / "page/assets/.cache.js", "cached");
    fs::create_symlink(m_dir.path() / "page/.env", m_dir.path() / "page/assets/env.txt");
    auto page = PageFiles::open(m_dir.path() / "page");
    ASSERT_TRUE(page);
    m_page.emplace(std::move(*page));
  }

  fs::path index() const { return fs::canonical(m_dir.path() / "page/index.html"); }

  coffermaster::testing::TempDir m_dir;
  std::optional<PageFiles> m_page;
};

TEST_F(PageFilesTest, ServesFilesWithTheirTypeAndMarksFingerprintedAssets) {
  const auto file = m_page->resolve("/assets/index-abc.js");
  EXPECT_EQ(file.path.filename(), "index-abc.js");
  EXPECT_EQ(file.contentType, "text/javascript; charset=utf-8");
  EXPECT_TRUE(file.immutable);
}

TEST_F(PageFilesTest, AnswersIndexForEverythingThatIsNotAFileBelowTheRoot) {
  for (const char *path : {"/", "/alle", "/einladung/abc", "/assets", "/assets/missing.js", "/../secret.txt",
                           "/assets/../../secret.txt", "/link.txt", "//etc/passwd", "/.env", "/.git/config",
                           "/assets/.cache.js", "/assets/env.txt", "/assets/../.env", "/./.env"}) {
    const auto file = m_page->resolve(path);
    EXPECT_EQ(file.path, index()) << path;
    EXPECT_FALSE(file.immutable) << path;
  }
}

TEST(PageFiles, RefusesAFolderWithoutIndex) {
  coffermaster::testing::TempDir dir;
  EXPECT_FALSE(PageFiles::open(dir.path()));
  EXPECT_FALSE(PageFiles::open(dir.path() / "missing"));
}

} // namespace
} // namespace coffermaster::server
