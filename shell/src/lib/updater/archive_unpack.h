#pragma once
// Unpacks an update archive (tar, compressed with gzip or xz) into a folder, refusing anything
// that could reach outside it: absolute paths, "..", links, devices and repeated names.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace coffermaster::shell {

/// The relative paths of the regular files written under `folder` ("./" prefixes removed);
/// nullopt when the archive is damaged or holds an entry that is refused.
std::optional<QStringList> unpackArchive(const QByteArray &archive, const QString &folder);

/// "a/b" for "./a//b/", nullopt for absolute paths and any ".." component; "" for the root.
std::optional<QString> safeRelativePath(const QString &entryPath);

} // namespace coffermaster::shell
