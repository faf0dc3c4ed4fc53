#include "clipboard_system.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <mutex>

namespace coffermaster::shell {

namespace {

class SystemClipboard final : public ClipboardAccess {
public:
  std::optional<QString> readText() override {
    const QMimeData *content = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!content || !content->hasText()) return std::nullopt;
    return content->text();
  }

  void clear() override { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
};

/// Hands tasks from wipe threads to the GUI thread until the event loop ends. A wipe thread may
/// wake while the application object is being destroyed; the gate, closed on aboutToQuit under
/// the same lock the posting holds, keeps it from reaching a dead object.
class GuiThreadGate {
public:
  explicit GuiThreadGate(QCoreApplication *application) : m_application(application) {}

  void post(std::function<void()> task) {
    const std::lock_guard lock(m_mutex);
    if (m_application) QMetaObject::invokeMethod(m_application, std::move(task), Qt::QueuedConnection);
  }

  void close() {
    const std::lock_guard lock(m_mutex);
    m_application = nullptr;
  }

private:
  std::mutex m_mutex;
  QCoreApplication *m_application;
};

} // namespace

std::shared_ptr<ClipboardClearer> makeSystemClipboardClearer() {
  auto gate = std::make_shared<GuiThreadGate>(QCoreApplication::instance());
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [gate] { gate->close(); });
  return std::make_shared<ClipboardClearer>(std::make_shared<SystemClipboard>(),
                                            [gate](std::function<void()> task) { gate->post(std::move(task)); });
}

} // namespace coffermaster::shell
