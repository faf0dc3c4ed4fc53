#include "archive_unpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace coffermaster::shell {

namespace {

struct ArchiveFree {
  void operator()(archive *reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveFree>;

ArchiveReader openArchive(const QByteArray &bytes) {
  ArchiveReader reader(archive_read_new());
  if (!reader) return nullptr;
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_filter_xz(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_memory(reader.get(), bytes.constData(), std::size_t(bytes.size())) != ARCHIVE_OK) return nullptr;
  return reader;
}

QString entryPath(archive_entry *entry) {
  if (const char *utf8 = archive_entry_pathname_utf8(entry)) return QString::fromUtf8(utf8);
  const char *raw = archive_entry_pathname(entry);
  return raw ? QFile::decodeName(raw) : QString();
}

bool writeEntry(archive *reader, archive_entry *entry, const QString &target) {
  QFile file(target);
  // NewOnly: an archive that names one file twice is refused instead of silently merged.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  const void *block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    const int status = archive_read_data_block(reader, &block, &size, &offset);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK || offset != file.pos()) return false;
    if (file.write(static_cast<const char *>(block), qint64(size)) != qint64(size)) return false;
  }
  // On the disk before the file is renamed into place: after a crash, the installed name must
  // never stand for an empty or partly written file.
  if (!file.flush() || ::fsync(file.handle()) != 0) return false;
  file.close();
  // Permission bits only: no set-user-id, set-group-id or sticky bit from a download. The owner
  // keeps read and write so a later update can replace the file again.
  const auto mode = std::filesystem::perms((archive_entry_perm(entry) & 0777) | 0600);
  std::error_code error;
  std::filesystem::permissions(QFile::encodeName(target).toStdString(), mode, error);
  return !error;
}

} // namespace

std::optional<QString> safeRelativePath(const QString &entryPath) {
  if (entryPath.isEmpty() || entryPath.startsWith(u'/')) return std::nullopt;
  QStringList parts;
  for (const QString &part : entryPath.split(u'/', Qt::SkipEmptyParts)) {
    if (part == u"..") return std::nullopt;
    if (part != u".") parts.append(part);
  }
  return parts.join(u'/');
}

std::optional<QStringList> unpackArchive(const QByteArray &archiveBytes, const QString &folder) {
  const ArchiveReader reader = openArchive(archiveBytes);
  if (!reader) return std::nullopt;
  const QDir root(folder);
  QStringList files;
  archive_entry *entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    const auto path = safeRelativePath(entryPath(entry));
    if (!path) return std::nullopt;
    const auto type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) {
      if (!root.mkpath(path->isEmpty() ? QStringLiteral(".") : *path)) return std::nullopt;
      continue;
    }
    if (type != AE_IFREG || archive_entry_hardlink(entry) || path->isEmpty()) return std::nullopt;
    const QString target = root.filePath(*path);
    if (!root.mkpath(QFileInfo(target).path()) || !writeEntry(reader.get(), entry, target)) return std::nullopt;
    files.append(*path);
  }
  if (status != ARCHIVE_EOF) return std::nullopt;
  return files;
}

} // namespace coffermaster::shell
