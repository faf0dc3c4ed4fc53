#include "instance_socket.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

#include "app_identity.h"

namespace coffermaster::shell {

namespace {

QString userName(const QProcessEnvironment &environment) {
  for (const char *variable : {"USER", "LOGNAME", "USERNAME"}) {
    const QString name = environment.value(QString::fromLatin1(variable));
    if (!name.isEmpty()) return name;
  }
  return QStringLiteral("user");
}

QString shortDigest(const QString &text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

QString instanceSocketPath(const QProcessEnvironment &environment, const QString &configFolder) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  QString user = userName(environment);
  // A user name with unusual characters still yields a plain file name, and a long one cannot
  // push the path beyond what a socket address holds.
  if (user.contains(unsafe) || user.size() > 32) user = shortDigest(user);
  const QString name = QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(kApplicationId), user, shortDigest(configFolder));

  const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
  const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime) ? runtime : configFolder;
  return QDir(folder).filePath(name);
}

} // namespace coffermaster::shell
