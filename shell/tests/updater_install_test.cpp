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

class UpdateInstall : public ::testing::Test {
protected:
  static UpdateOffer offer(const QString &withSignature) {
    return {QStringLiteral("2.1.0"), std::nullopt, std::nullopt, QUrl(QStringLiteral("https://updates.example/p")),
            withSignature, QStringLiteral("linux-x86_64")};
  }

  testing::MinisignKeys &keys = testing::minisignKeys();
  const QString signature = QString::fromLatin1(keys.tool.sign(keys.signer, kPackage, SignatureForm::Prehashed));
  const QString foreignSignature = QString::fromLatin1(keys.tool.sign(keys.stranger, kPackage, SignatureForm::Prehashed));
  const QString buildKey = QString::fromLatin1(keys.signer.publicKeyFileText().toBase64());
};

TEST_F(UpdateInstall, HandsOnlyAVerifiedPackageToTheInstaller) {
  RecordingInstaller installer(InstallOutcome::Installed);
  EXPECT_EQ(installDownloadedUpdate(offer(signature), {true, 200, kPackage}, buildKey, installer),
            InstallOutcome::Installed);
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
  };
  for (const auto &testCase : cases) {
    RecordingInstaller installer(InstallOutcome::Installed);
    EXPECT_EQ(installDownloadedUpdate(offer(testCase.signature), testCase.download, testCase.key, installer),
              InstallOutcome::Failed)
        << testCase.name;
    EXPECT_TRUE(installer.installed.isEmpty()) << testCase.name;
  }
}

TEST_F(UpdateInstall, ReportsTheInstallersFailure) {
  RecordingInstaller installer(InstallOutcome::Failed);
  EXPECT_EQ(installDownloadedUpdate(offer(signature), {true, 200, kPackage}, buildKey, installer),
            InstallOutcome::Failed);
}

} // namespace
} // namespace coffermaster::shell
