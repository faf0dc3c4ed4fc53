/*
 * Works out the configuration folder from the given environment alone, falling back from
 * XDG_CONFIG_HOME to HOME.
 */
#include "config_folder.h"

#include <QDir>

#include "app_identity.h"

namespace coffermaster::shell {

std::optional<QString> configFolder(const QProcessEnvironment &environment) {
  // XDG base directory rules: a relative XDG_CONFIG_HOME is ignored.
  QString base = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
  if (base.isEmpty() || QDir::isRelativePath(base)) {
    const QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty() || QDir::isRelativePath(home)) return std::nullopt;
    base = QDir(home).filePath(QStringLiteral(".config"));
  }
  // cleanPath tidies the joined path: XDG_CONFIG_HOME "/cfg/./x/" gives "/cfg/x/" followed by the
  // identifier.
  return QDir::cleanPath(QDir(base).filePath(QString::fromLatin1(kApplicationId)));
}

} // namespace coffermaster::shell
