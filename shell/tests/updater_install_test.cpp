#include <gtest/gtest.h>

#include "support/minisign_tool.h"
#include "updater/update_install.h"

namespace coffermaster::shell {
namespace {

using testing::SignatureForm;

class RecordingInstaller final : public UpdateInstaller {
public:
  explicit RecordingInstaller(InstallOutcome outcome) : m_outcome(outcome) {}
  InstallOutcome install(const QByteArray &package) override {
    installed.append(package);
    return m_outcome;
  }
  QList<QByteArray> installed;

private:
  InstallOutcome m_outcome;
};

const QByteArray kPackage = QByteArrayLiteral("package of 2.1.0");
const QString kRunning = QStringLiteral("2.0.1");

class UpdateInstall : public ::testing::Test {
protected:
  static UpdateOffer offer(const QString &withSignature) {
    return {QStringLiteral("2.1.0"), std::nullopt, std::nullopt, QUrl(QStringLiteral("https://updates.example/p")),
            withSignature, QStringLiteral("linux-x86_64")};
  }
  QString signedAs(const char *trustedComment) {
    return QString::fromLatin1(
        keys.tool.sign(keys.signer, kPackage, SignatureForm::Prehashed, QString::fromLatin1(trustedComment)));
  }
  InstallOutcome install(const UpdateOffer &update, const HttpOutcome &download, UpdateInstaller &installer) {
    return installDownloadedUpdate(update, download, buildKey, kRunning, installer);
  }

  testing::MinisignKeys &keys = testing::minisignKeys();
  const QString buildKey = QString::fromLatin1(keys.signer.publicKeyFileText().toBase64());
  const QString signature = signedAs("version:2.1.0 file:coffermaster-2.1.0-linux-x86_64.tar.gz");
  const QString foreignSignature = QString::fromLatin1(keys.tool.sign(
      keys.stranger, kPackage, SignatureForm::Prehashed, QStringLiteral("version:2.1.0")));
};

TEST_F(UpdateInstall, HandsOnlyAVerifiedPackageToTheInstaller) {
  RecordingInstaller installer(InstallOutcome::Installed);
  EXPECT_EQ(install(offer(signature), {true, 200, kPackage}, installer), InstallOutcome::Installed);
  EXPECT_EQ(installer.installed, QList<QByteArray>{kPackage});
}

TEST_F(UpdateInstall, InstallsNothingUnverified) {
  const struct {
    const char *name;
    QString signature;
    HttpOutcome download;
    QString key;
  } cases[] = {
      {"tampered package", signature, {true, 200, kPackage + "!"}, buildKey},
      {"signed with another key", foreignSignature, {true, 200, kPackage}, buildKey},
      {"no signature in the feed", QString(), {true, 200, kPackage}, buildKey},
      {"signature not a signature file", QStringLiteral("c2ln"), {true, 200, kPackage}, buildKey},
      {"download answered 404", signature, {true, 404, kPackage}, buildKey},
      {"download broke off", signature, {false, 0, {}}, buildKey},
      {"build without a key", signature, {true, 200, kPackage}, QString()},
      // A valid signature of another release: an older build offered as the new one.
      {"signed as an older release", signedAs("version:2.0.0"), {true, 200, kPackage}, buildKey},
      {"signed as the running release", signedAs("version:2.0.1"), {true, 200, kPackage}, buildKey},
      {"signed as another release than offered", signedAs("version:2.2.0"), {true, 200, kPackage}, buildKey},
      {"signed without a version", signedAs("coffermaster release"), {true, 200, kPackage}, buildKey},
      {"signed with two versions", signedAs("version:2.1.0 version:1.0.0"), {true, 200, kPackage}, buildKey},
      {"signed with an unreadable version", signedAs("version:2.1"), {true, 200, kPackage}, buildKey},
      {"download over the size cap", signature, {true, 200, QByteArray(kMaxPackageBytes + 1, 'x')}, buildKey},
  };
  for (const auto &testCase : cases) {
    RecordingInstaller installer(InstallOutcome::Installed);
    EXPECT_EQ(installDownloadedUpdate(offer(testCase.signature), testCase.download, testCase.key, kRunning, installer),
              InstallOutcome::Failed)
        << testCase.name;
    EXPECT_TRUE(installer.installed.isEmpty()) << testCase.name;
  }
}

TEST_F(UpdateInstall, ReportsTheInstallersFailure) {
  RecordingInstaller installer(InstallOutcome::Failed);
  EXPECT_EQ(install(offer(signature), {true, 200, kPackage}, installer), InstallOutcome::Failed);
}

} // namespace
} // namespace coffermaster::shell
