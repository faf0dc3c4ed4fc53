#include "updater_restart.h"

#include <QApplication>
#include <QProcess>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace coffermaster::shell {

namespace {

struct Successor {
  QString program;
  QStringList arguments;
};

std::optional<Successor> &successor() {
  static std::optional<Successor> waiting;
  return waiting;
}

// Runs from exit(), after main() has returned and every object of the shell is gone.
void startSuccessor() {
  if (const auto &next = successor()) QProcess::startDetached(next->program, next->arguments);
}

} // namespace

void exitAndStart(const QString &program, const QStringList &arguments) {
  static std::once_flag registered;
  successor() = Successor{program, arguments};
  std::call_once(registered, [] { std::atexit(startSuccessor); });
  exitForInstaller();
}

void exitForInstaller() {
  QApplication::closeAllWindows();
  QCoreApplication::exit(0);
}

} // namespace coffermaster::shell
