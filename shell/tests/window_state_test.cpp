#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "window_state/window_state.h"

namespace coffermaster::shell {
namespace {

void writeRaw(const QTemporaryDir &dir, const QByteArray &content) {
  QFile file(QDir(dir.path()).filePath(QString::fromLatin1(kWindowStateFile)));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

TEST(WindowState, SurvivesAWriteAndReadBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(writeWindowState(dir.path(), {QRect(-20, 40, 1300, 900), true, false}));
  const auto state = readWindowState(dir.path());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->geometry, QRect(-20, 40, 1300, 900));
  EXPECT_TRUE(state->maximized);
  EXPECT_FALSE(state->fullscreen);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(kWindowStateFile)});
}

TEST(WindowState, TreatsDamagedFilesAsNoState) {
  for (const char *content : {"", "not json", "[]", R"({"x": 1, "y": 2, "width": 0, "height": 5})",
                              R"({"x": "1", "y": 2, "width": 3, "height": 5})", R"({"x": 1.5, "y": 2, "width": 3, "height": 5})"}) {
    QTemporaryDir dir;
    writeRaw(dir, content);
    EXPECT_FALSE(readWindowState(dir.path())) << content;
  }
  QTemporaryDir empty;
  EXPECT_FALSE(readWindowState(empty.path()));
}

} // namespace
} // namespace coffermaster::shell
