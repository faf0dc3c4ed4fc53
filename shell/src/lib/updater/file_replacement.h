#pragma once
// Moves unpacked files over the installed ones, all or nothing: each installed file keeps a
// hard-linked (or copied) twin until every file is in place, and a failure moves the twins back.

#include <QString>
#include <QStringList>

namespace coffermaster::shell {

/// `relativePaths` name files under `stagingFolder`; each one replaces (or adds) the file of
/// the same name under `installFolder`. Both folders must be on one file system, so each
/// replacement is an atomic rename. false when nothing changed.
bool replaceInstalledFiles(const QString &stagingFolder, const QString &installFolder, const QStringList &relativePaths);

} // namespace coffermaster::shell
