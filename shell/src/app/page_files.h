#pragma once
// What the page hands to the desktop as files: downloads (the emergency kit's PDF) are saved
// where the user picks in a save dialog, and `window.print()` opens the system's print dialog.
// Without these a web view silently drops both.

#include <QObject>
#include <QPrinter>
#include <memory>

class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEngineView;

namespace coffermaster::shell {

class PageFiles final : public QObject {
  Q_OBJECT

public:
  /// `profile` and `view` must outlive this object.
  PageFiles(QWebEngineProfile &profile, QWebEngineView &view);

private:
  void saveDownload(QWebEngineDownloadRequest *download);
  void print();

  QWebEngineView &m_view;
  std::unique_ptr<QPrinter> m_printer; ///< lives until the view has finished printing
};

} // namespace coffermaster::shell
