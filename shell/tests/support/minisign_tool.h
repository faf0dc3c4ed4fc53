#pragma once
// The real minisign tool in a throw-away folder: key pairs and signatures for tests of the
// updater's signature checks. Throws when the tool is missing or fails.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace coffermaster::shell::testing {

struct MinisignKeyPair {
  QString publicKeyFile;
  QString secretKeyFile;
  QByteArray publicKeyFileText() const;
  QString keyLine() const; ///< the second line of the public-key file
};

enum class SignatureForm { Prehashed, Legacy };

class MinisignTool {
public:
  MinisignTool();
  MinisignKeyPair generateKeyPair();
  /// The signature file's text for `message`.
  QByteArray sign(const MinisignKeyPair &keys, const QByteArray &message, SignatureForm form,
                  const QString &trustedComment = QStringLiteral("coffermaster test release"));

private:
  QString nextPath(const QString &suffix);
  QTemporaryDir m_folder;
  int m_counter = 0;
};

/// One tool with two key pairs for the whole test run: `signer` makes the releases, `stranger`
/// is a key nobody trusts. Made on first use.
struct MinisignKeys {
  MinisignTool tool;
  MinisignKeyPair signer = tool.generateKeyPair();
  MinisignKeyPair stranger = tool.generateKeyPair();
};
MinisignKeys &minisignKeys();

} // namespace coffermaster::shell::testing
