/*
 * Tests ArchiveInstaller with real gzip tarballs made by the system's tar. The fixture builds an
 * "installed" folder with an old shell, notes and a local settings file, and a "package" folder
 * that tests fill and pack. install runs a new installer on the installed folder with
 * "coffermaster" as the executable. The tests check a full replacement that keeps file modes and
 * local files, a rollback when one entry cannot be replaced, refusal of archives that are not
 * plain releases, and safeRelativePath.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "updater/archive_installer.h"
#include "updater/archive_unpack.h"

namespace coffermaster::shell {
namespace {

/// An installed shell in a throw-away folder, and packages made with the system's tar.
class ArchiveInstall : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed ASSERT in SetUp stops the test before its body runs.
    ASSERT_TRUE(m_root.isValid());
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("installed/share")));
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("package/share")));
    write(QStringLiteral("installed/coffermaster"), "old shell");
    write(QStringLiteral("installed/share/notes.txt"), "old notes");
    write(QStringLiteral("installed/settings.local"), "kept");
  }

  QString path(const QString &relative) const { return QDir(m_root.path()).filePath(relative); }

  void write(const QString &relative, const QByteArray &content) const {
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  QByteArray read(const QString &relative) const {
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  /// tar -czf of `members`, run inside `folder` (relative to the test's root).
  QByteArray tarball(const QString &folder, const QStringList &members, const QStringList &options = {}) const {
    const QString archive = path(QStringLiteral("package.tar.gz"));
    // Removes the previous archive, so a failed tar run cannot leave an older package for the read
    // below.
    QFile::remove(archive);
    QProcess tar;
    tar.setWorkingDirectory(path(folder));
    tar.start(QStringLiteral("tar"), QStringList{QStringLiteral("-czf"), archive} + options + members);
    // An empty result marks a failed tar run; callers check it with ASSERT_FALSE(isEmpty()).
    if (!tar.waitForFinished(30'000) || tar.exitCode() != 0) return {};
    QFile file(archive);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  InstallOutcome install(const QByteArray &package) const {
    // The folder to install into and the executable's name.
    ArchiveInstaller installer({path(QStringLiteral("installed")), QStringLiteral("coffermaster")});
    return installer.install(package);
  }

  QTemporaryDir m_root;
};

TEST_F(ArchiveInstall, ReplacesTheInstalledFilesAndKeepsTheirModes) {
  write(QStringLiteral("package/coffermaster"), "new shell");
  write(QStringLiteral("package/share/notes.txt"), "new notes");
  write(QStringLiteral("package/share/added.txt"), "added");
  // Gives the new shell mode 0750 (owner rwx, group rx), so the test can see the mode survive
  // installation.
  ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("package/coffermaster")),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup));
  // Packing "." stores entries as ./coffermaster and ./share/..., the form safeRelativePath
  // reduces.
  const QByteArray package = tarball(QStringLiteral("package"), {QStringLiteral(".")});
  ASSERT_FALSE(package.isEmpty());

  ASSERT_EQ(install(package), InstallOutcome::Installed);
  EXPECT_EQ(read(QStringLiteral("installed/coffermaster")), "new shell");
  EXPECT_EQ(read(QStringLiteral("installed/share/notes.txt")), "new notes");
  EXPECT_EQ(read(QStringLiteral("installed/share/added.txt")), "added");
  EXPECT_EQ(read(QStringLiteral("installed/settings.local")), "kept");
  // The executable bit from the archive is kept on the installed shell.
  EXPECT_TRUE(QFileInfo(path(QStringLiteral("installed/coffermaster"))).isExecutable());
  // Nothing of the update is left lying around.
  EXPECT_EQ(QDir(path(QStringLiteral("installed"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("coffermaster"), QStringLiteral("settings.local"), QStringLiteral("share")}));
}

TEST_F(ArchiveInstall, PutsEverythingBackWhenOneFileCannotBeReplaced) {
  write(QStringLiteral("package/coffermaster"), "new shell");
  write(QStringLiteral("package/share/notes.txt"), "new notes");
  // Where the package has a file, the installation has a folder with content: no rename can
  // replace it, and the shell replaced before it must come back.
  write(QStringLiteral("package/blocked"), "file");
  ASSERT_TRUE(QDir(path(QStringLiteral("installed"))).mkpath(QStringLiteral("blocked/inside")));
  const QByteArray package = tarball(QStringLiteral("package"),
                                     {QStringLiteral("coffermaster"), QStringLiteral("share"), QStringLiteral("blocked")});

  // Installing fails, and the shell and notes already replaced must hold their old content again.
  EXPECT_EQ(install(package), InstallOutcome::Failed);
  EXPECT_EQ(read(QStringLiteral("installed/coffermaster")), "old shell");
  EXPECT_EQ(read(QStringLiteral("installed/share/notes.txt")), "old notes");
  // "blocked" is still the old folder, and no temporary entries remain.
  EXPECT_EQ(QDir(path(QStringLiteral("installed"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("blocked"), QStringLiteral("coffermaster"), QStringLiteral("settings.local"),
                         QStringLiteral("share")}));
}

TEST_F(ArchiveInstall, RefusesPackagesThatAreNotPlainReleases) {
  write(QStringLiteral("package/coffermaster"), "new shell");
  write(QStringLiteral("outside"), "escape");
  // A symbolic link pointing outside the package.
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), path(QStringLiteral("package/link"))));
  // Each case must fail and leave the old shell in place. The cases are bytes that begin like gzip
  // but are not an archive, an archive without the coffermaster executable, one with a symbolic
  // link, and one with a ../ entry, which tar keeps only with -P.
  const struct {
    const char *name;
    QByteArray package;
  } cases[] = {
      {"not an archive", QByteArrayLiteral("\x1f\x8b garbage")},
      {"no executable", tarball(QStringLiteral("package"), {QStringLiteral("share")})},
      {"symbolic link", tarball(QStringLiteral("package"), {QStringLiteral("coffermaster"), QStringLiteral("link")})},
      {"path outside", tarball(QStringLiteral("package"), {QStringLiteral("coffermaster"), QStringLiteral("../outside")},
                               {QStringLiteral("-P")})},
  };
  for (const auto &testCase : cases) {
    ASSERT_FALSE(testCase.package.isEmpty()) << testCase.name;
    EXPECT_EQ(install(testCase.package), InstallOutcome::Failed) << testCase.name;
    EXPECT_EQ(read(QStringLiteral("installed/coffermaster")), "old shell") << testCase.name;
  }
  // The file beside the installation was not overwritten through the ../ entry.
  EXPECT_EQ(read(QStringLiteral("outside")), "escape");
}

TEST(ArchiveEntryPath, StaysInsideTheInstallation) {
  // A leading "./" and doubled slashes are removed.
  EXPECT_EQ(safeRelativePath(QStringLiteral("./share//notes.txt")), QStringLiteral("share/notes.txt"));
  // "./" reduces to an empty string, which counts as accepted, unlike the refused cases below that
  // give no value.
  EXPECT_EQ(safeRelativePath(QStringLiteral("./")), QString());
  EXPECT_EQ(safeRelativePath(QStringLiteral("coffermaster")), QStringLiteral("coffermaster"));
  // Empty, absolute and climbing paths are refused. "share/../../x" would end up above the
  // installation.
  for (const char *refused : {"", "/usr/bin/coffermaster", "../coffermaster", "share/../../x", ".."}) {
    EXPECT_FALSE(safeRelativePath(QString::fromLatin1(refused))) << refused;
  }
}

} // namespace
} // namespace coffermaster::shell
