/*
 * Runs the minisign command-line program through QProcess to make key pairs and signatures in a
 * temporary folder. nextPath gives every file a new numbered name. generateKeyPair makes a key
 * pair without a password. sign writes the message to a file, signs it with the given trusted
 * comment and returns the signature file's bytes. Any failure throws std::runtime_error.
 */
#include "support/minisign_tool.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace coffermaster::shell::testing {

namespace {

void run(const QStringList &arguments) {
  QProcess tool;
  tool.start(QStringLiteral("minisign"), arguments);
  // A timeout after 30 seconds, a crash and a non-zero exit code all throw, with the tool's stderr
  // and Qt's error text in the message.
  if (!tool.waitForFinished(30'000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
    throw std::runtime_error("minisign " + arguments.join(u' ').toStdString() + " failed: " +
                             tool.readAllStandardError().toStdString() + tool.errorString().toStdString());
  }
}

QByteArray readFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

} // namespace

QByteArray MinisignKeyPair::publicKeyFileText() const { return readFile(publicKeyFile); }

QString MinisignKeyPair::keyLine() const {
  // value(1) gives an empty array when the file has fewer than two lines, so keyLine then returns
  // an empty string instead of failing.
  return QString::fromLatin1(publicKeyFileText().split('\n').value(1)).trimmed();
}

MinisignTool::MinisignTool() {
  if (!m_folder.isValid()) throw std::runtime_error("no temporary folder");
}

QString MinisignTool::nextPath(const QString &suffix) {
  // The counter is incremented first, so the first call gives "1.pub" and the next "2.key".
  return m_folder.filePath(QStringLiteral("%1%2").arg(++m_counter).arg(suffix));
}

MinisignKeyPair MinisignTool::generateKeyPair() {
  MinisignKeyPair keys{nextPath(QStringLiteral(".pub")), nextPath(QStringLiteral(".key"))};
  // -G generates a key pair, and -W leaves the secret key without a password, so the tool never
  // waits for input.
  run({QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"), keys.publicKeyFile, QStringLiteral("-s"),
       keys.secretKeyFile});
  return keys;
}

QByteArray MinisignTool::sign(const MinisignKeyPair &keys, const QByteArray &message, SignatureForm form,
                              const QString &trustedComment) {
  const QString messageFile = nextPath(QStringLiteral(".bin"));
  QFile file(messageFile);
  // A short write counts as a failure too.
  if (!file.open(QIODevice::WriteOnly) || file.write(message) != message.size()) {
    throw std::runtime_error("cannot write the message");
  }
  // Closing flushes the message to disk before minisign reads it.
  file.close();
  const QString signatureFile = messageFile + QStringLiteral(".minisig");
  QStringList arguments{QStringLiteral("-S"), QStringLiteral("-s"), keys.secretKeyFile, QStringLiteral("-m"),
                        messageFile, QStringLiteral("-x"), signatureFile, QStringLiteral("-t"), trustedComment};
  // -l asks minisign for the legacy, non-prehashed signature form.
  if (form == SignatureForm::Legacy) arguments.append(QStringLiteral("-l"));
  run(arguments);
  return readFile(signatureFile);
}

MinisignKeys &minisignKeys() {
  // A function-local static is built on the first call, which C++11 makes thread-safe, so key
  // pairs are generated only once a test first needs them.
  static MinisignKeys keys;
  return keys;
}

} // namespace coffermaster::shell::testing
