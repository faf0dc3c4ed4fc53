/*
 * Saves and loads the main window's geometry as one small JSON object in the configuration folder.
 * Reading drops the whole state when any coordinate is missing or not a whole number, or when the
 * width or height is not positive. The two flags default to false. Writing goes through QSaveFile,
 * so a half-written file never replaces the previous one.
 */
#include "window_state.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace coffermaster::shell {

namespace {

QString statePath(const QString &configFolder) { return QDir(configFolder).filePath(QString::fromLatin1(kWindowStateFile)); }

// JSON numbers are doubles; 80.0 is accepted, while 80.5, a text or a missing member gives
// nullopt.
std::optional<int> wholeNumber(const QJsonObject &object, const char *name) {
  const QJsonValue value = object.value(QLatin1String(name));
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number != static_cast<double>(static_cast<int>(number))) return std::nullopt;
  return static_cast<int>(number);
}

} // namespace

std::optional<WindowState> readWindowState(const QString &configFolder) {
  QFile file(statePath(configFolder));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Content that does not parse, or that is not an object, gives an empty object, so all four
  // reads below fail.
  const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
  const auto x = wholeNumber(object, "x");
  const auto y = wholeNumber(object, "y");
  const auto width = wholeNumber(object, "width");
  const auto height = wholeNumber(object, "height");
  if (!x || !y || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  // Missing or non-boolean flags read as false.
  return WindowState{QRect(*x, *y, *width, *height), object.value(QStringLiteral("maximized")).toBool(),
                     object.value(QStringLiteral("fullscreen")).toBool()};
}

bool writeWindowState(const QString &configFolder, const WindowState &state) {
  QSaveFile file(statePath(configFolder));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QJsonObject object{
      {QStringLiteral("x"), state.geometry.x()},         {QStringLiteral("y"), state.geometry.y()},
      {QStringLiteral("width"), state.geometry.width()}, {QStringLiteral("height"), state.geometry.height()},
      {QStringLiteral("maximized"), state.maximized},    {QStringLiteral("fullscreen"), state.fullscreen},
  };
  file.write(QJsonDocument(object).toJson());
  // The target is replaced only when the commit succeeds; a failed write makes the commit report
  // false.
  return file.commit();
}

} // namespace coffermaster::shell
