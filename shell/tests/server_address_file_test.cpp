/*
 * Exercises the server address file in a folder. readServerAddress gives an address only when the
 * file holds one top-level JSON object whose single server_url string normalises to an accepted
 * origin. writeServerAddress stores the address through a temporary file and a rename. Each test
 * works in its own QTemporaryDir, and the fixture writes and reads the raw bytes of the file named
 * kServerFileName. Write failures come back as a message starting with "io: ", and the earlier
 * file stays in place.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "server_address/server_file.h"

namespace coffermaster::shell {
namespace {

class ServerFile : public testing::Test {
protected:
  QString path(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }

  void store(const QByteArray &content) const {
    QFile file(path(kServerFileName));
    // An ASSERT in a void helper only returns from the helper, so the calling test carries on
    // after a failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  QByteArray stored() const {
    QFile file(path(kServerFileName));
    // The "<missing>" marker makes a comparison with a missing file fail with readable output
    // instead of matching empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir m_folder;
};

TEST_F(ServerFile, ReadsNothingWhenThereIsNoFile) {
  // A folder without the file, a folder that does not exist, and a folder sitting where the file
  // should be all read as no address, not as an error.
  EXPECT_EQ(readServerAddress(m_folder.path()), std::nullopt);
  EXPECT_EQ(readServerAddress(path("not-created")), std::nullopt);
  ASSERT_TRUE(QDir(m_folder.path()).mkdir(QString::fromLatin1(kServerFileName)));
  EXPECT_EQ(readServerAddress(m_folder.path()), std::nullopt);
}

TEST_F(ServerFile, ReadsNothingFromContentThatIsNotOneUsableAddress) {
  // Each entry must be refused: JSON that is not an object, a missing or non-string value, http
  // for a host that is not loopback, a path, a duplicate key, text or a second object after the
  // object, a trailing comma, single quotes, a UTF-8 byte order mark, an invalid UTF-8 byte, a
  // leading form feed, and a key that appears only in a nested object.
  const QByteArray unusable[] = {
      "",
      "{}",
      "[]",
      "null",
      "42",
      "\"https://vault.example.test\"",
      "{\"server_url\": ",
      "{\"server_url\": 5}",
      "{\"server_url\": null}",
      "{\"server_url\": [\"https://vault.example.test\"]}",
      "{\"server_url\": \"http://vault.example.test\"}",
      "{\"server_url\": \"https://vault.example.test/api\"}",
      "{\"server_url\": \"https://a.example.test\", \"server_url\": \"https://b.example.test\"}",
      "{\"server_url\": \"https://vault.example.test\"} x",
      "{\"server_url\": \"https://vault.example.test\"}{}",
      "{\"server_url\": \"https://vault.example.test\",}",
      "{'server_url': 'https://vault.example.test'}",
      "\xEF\xBB\xBF{\"server_url\": \"https://vault.example.test\"}",
      "{\"server_url\": \"https://vault.\xFF.test\"}",
      "\f{\"server_url\": \"https://vault.example.test\"}",
      "{\"nested\": {\"server_url\": \"https://vault.example.test\"}}",
  };
  for (const auto &content : unusable) {
    store(content);
    EXPECT_EQ(readServerAddress(m_folder.path()), std::nullopt) << content.toStdString();
  }
  // The same object in UTF-16, as some editors save it.
  const QString text = QStringLiteral("{\"server_url\": \"https://vault.example.test\"}");
  // Raw UTF-16 code units in host byte order, without a byte order mark: the reader must not find
  // an object in them.
  store(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
  EXPECT_EQ(readServerAddress(m_folder.path()), std::nullopt);
}

TEST_F(ServerFile, ReadsTheAddressInNormalisedForm) {
  const std::pair<QByteArray, QString> readable[] = {
      {"{\n  \"server_url\": \"https://vault.example.test\"\n}", QStringLiteral("https://vault.example.test")},
      {"\t\r\n{\"other\": 1, \"server_url\" :\"HTTPS://Vault.Example.TEST:443/\", \"nested\": {\"server_url\": 2}}\r\n",
       QStringLiteral("https://vault.example.test")},
      {"{\"server_url\": \"  localhost:3000 \"}", QStringLiteral("https://localhost:3000")},
      {"{\"server_url\": \"https://b\\u00fccher.example.test\"}", QStringLiteral("https://xn--bcher-kva.example.test")},
  };
  for (const auto &[content, expected] : readable) {
    store(content);
    const auto address = readServerAddress(m_folder.path());
    EXPECT_EQ(address.value_or(QString()), expected) << content.toStdString();
  }
}

TEST_F(ServerFile, WritesTheIndentedObjectThroughARename) {
  store("{\"server_url\": \"https://old.example.test\"}");
  // A temporary file left from an earlier failed write must not block the new write, and it must
  // be gone afterwards.
  ASSERT_TRUE(QFile(path(kServerTempFileName)).open(QIODevice::WriteOnly)); // a stale one from a failed store

  EXPECT_EQ(writeServerAddress(m_folder.path(), QStringLiteral("https://vault.example.test:8443")), std::nullopt);
  // Exact bytes: two-space indentation and no trailing line feed.
  EXPECT_EQ(stored(), QByteArray("{\n  \"server_url\": \"https://vault.example.test:8443\"\n}"));
  EXPECT_FALSE(QFile::exists(path(kServerTempFileName)));
  EXPECT_EQ(readServerAddress(m_folder.path()), QStringLiteral("https://vault.example.test:8443"));
}

TEST_F(ServerFile, CreatesMissingFolders) {
  const QString nested = path("a/b/com.tovaluna.coffermaster");
  // The parent folders a/b are created, and http is kept for 127.0.0.1.
  EXPECT_EQ(writeServerAddress(nested, QStringLiteral("http://127.0.0.1:8080")), std::nullopt);
  EXPECT_EQ(readServerAddress(nested), QStringLiteral("http://127.0.0.1:8080"));
}

TEST_F(ServerFile, ReportsFileSystemFailuresAsIoAndKeepsTheOldFile) {
  store("{\"server_url\": \"https://old.example.test\"}");
  ASSERT_TRUE(QFile(path("plain-file")).open(QIODevice::WriteOnly));
  // The target lies below a regular file, so the folders cannot be created.
  const auto blockedFolder = writeServerAddress(path("plain-file/sub"), QStringLiteral("https://vault.example.test"));
  ASSERT_TRUE(blockedFolder);
  EXPECT_TRUE(blockedFolder->startsWith(QStringLiteral("io: "))) << blockedFolder->toStdString();
  // More than the bare prefix: a reason follows "io: ".
  EXPECT_GT(blockedFolder->size(), 4);

  // A folder where the temporary file should go: it cannot be opened for writing.
  ASSERT_TRUE(QDir(m_folder.path()).mkdir(QString::fromLatin1(kServerTempFileName)));
  const auto blockedFile = writeServerAddress(m_folder.path(), QStringLiteral("https://vault.example.test"));
  ASSERT_TRUE(blockedFile);
  EXPECT_TRUE(blockedFile->startsWith(QStringLiteral("io: "))) << blockedFile->toStdString();
  // After both failed writes the old address still reads back.
  EXPECT_EQ(readServerAddress(m_folder.path()), QStringLiteral("https://old.example.test"));
}

TEST_F(ServerFile, ReportsAFailedRenameAsIoAndKeepsTheOldFile) {
  // A folder with content takes the address file's place, so writing the temporary file can
  // succeed while the rename onto that folder fails.
  ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("server.json/occupied")));
  const auto failure = writeServerAddress(m_folder.path(), QStringLiteral("https://vault.example.test"));
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->startsWith(QStringLiteral("io: "))) << failure->toStdString();
  // The folder is still there after the failed rename.
  EXPECT_TRUE(QFileInfo(path(kServerFileName)).isDir());
}

} // namespace
} // namespace coffermaster::shell
