/*
 * Reads and writes the server address file in the configuration folder. Writing serialises the
 * normalised address as indented JSON into a temporary file and renames that file over the real
 * one. Reading accepts only strictly valid JSON whose top-level object has exactly one string
 * member server_url. It then normalises that text again, so it yields the form set_server_url
 * stores or nothing.
 */
#include "server_file.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <variant>

#include "server_address.h"

namespace coffermaster::shell {

namespace {

std::filesystem::path filePath(const QString &configFolder, const char *name) {
  // Builds the same path QDir gives, as a std::filesystem path for the rename.
  return std::filesystem::path(QDir(configFolder).filePath(QString::fromLatin1(name)).toStdWString());
}

// Every I/O failure text starts with "io: ", and callers answer with that text.
QString ioError(const QString &systemText) { return QStringLiteral("io: ") + systemText; }
QString ioError(const std::error_code &error) { return ioError(QString::fromLocal8Bit(error.message())); }

/// The member text, when the content is exactly one object with one string member server_url.
std::optional<std::string> serverUrlMember(const std::string &content) {
  // JSON allows no byte-order mark; the parser would skip one silently.
  if (content.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  int serverUrlKeys = 0;
  // Counts the server_url keys of the top-level object while parsing, because the parsed object
  // keeps a single value for a repeated key and cannot show the repetition. Returning true keeps
  // every parsed value.
  const auto countKeys = [&serverUrlKeys](int depth, nlohmann::json::parse_event_t event, nlohmann::json &parsed) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed == "server_url") ++serverUrlKeys;
    return true;
  };
  // Strict parsing: valid UTF-8 in strings, nothing but whitespace after the value.
  const auto document = nlohmann::json::parse(content, countKeys, /*allow_exceptions=*/false);
  // Other members next to server_url do not cause rejection.
  if (document.is_discarded() || !document.is_object() || serverUrlKeys != 1) return std::nullopt;
  const auto member = document.find("server_url");
  if (member == document.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

} // namespace

std::optional<QString> readServerAddress(const QString &configFolder) {
  QFile file(QDir(configFolder).filePath(QString::fromLatin1(kServerFileName)));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // A read error counts as no address, like a missing file.
  if (file.error() != QFileDevice::NoError) return std::nullopt;

  const auto member = serverUrlMember(bytes.toStdString());
  if (!member) return std::nullopt;
  // A hand-edited file whose address is not acceptable also counts as no address.
  const auto normalised = normaliseServerAddress(QString::fromStdString(*member));
  if (const auto *address = std::get_if<QString>(&normalised)) return *address;
  return std::nullopt;
}

std::string serverFileContent(const QString &normalisedAddress) {
  return nlohmann::json{{"server_url", normalisedAddress.toStdString()}}.dump(2);
}

std::optional<QString> writeServerAddress(const QString &configFolder, const QString &normalisedAddress) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(configFolder.toStdWString()), error);
  if (error) return ioError(error);

  const std::string content = serverFileContent(normalisedAddress);
  QFile temporary(QDir(configFolder).filePath(QString::fromLatin1(kServerTempFileName)));
  // Truncate drops any content left in the temporary file by an interrupted write.
  if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate)) return ioError(temporary.errorString());
  // A short write or a failed flush stops before the rename, so the real file keeps its previous
  // address.
  if (temporary.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()) ||
      !temporary.flush()) {
    return ioError(temporary.errorString());
  }
  temporary.close();
  // Closing can still report an error, and that error is checked before the temporary file
  // replaces the real one.
  if (temporary.error() != QFileDevice::NoError) return ioError(temporary.errorString());

  // std::filesystem::rename replaces an existing file in one step on every platform we build for.
  std::filesystem::rename(filePath(configFolder, kServerTempFileName), filePath(configFolder, kServerFileName), error);
  if (error) return ioError(error);
  return std::nullopt;
}

} // namespace coffermaster::shell
