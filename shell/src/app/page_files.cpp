#include "page_files.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace coffermaster::shell {

PageFiles::PageFiles(QWebEngineProfile &profile, QWebEngineView &view) : QObject(&view), m_view(view) {
  connect(&profile, &QWebEngineProfile::downloadRequested, this, &PageFiles::saveDownload);
  connect(&view, &QWebEngineView::printRequested, this, &PageFiles::print);
  connect(&view, &QWebEngineView::printFinished, this, [this](bool) { m_printer.reset(); });
}

void PageFiles::saveDownload(QWebEngineDownloadRequest *download) {
  // The request must be answered before this handler returns, so the dialog runs modally here.
  const QDir folder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
  const QString chosen = QFileDialog::getSaveFileName(m_view.window(), QString(),
                                                      folder.filePath(download->downloadFileName()));
  if (chosen.isEmpty()) {
    download->cancel();
    return;
  }
  const QFileInfo target(chosen);
  download->setDownloadDirectory(target.absolutePath());
  download->setDownloadFileName(target.fileName());
  download->accept();
}

void PageFiles::print() {
  // The page waits in window.print() while this runs, so what it prepared for printing is still
  // there when the view renders it.
  if (m_printer) return; // one print at a time
  m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(m_printer.get(), m_view.window());
  if (dialog.exec() != QDialog::Accepted) {
    m_printer.reset();
    return;
  }
  m_view.print(m_printer.get());
}

} // namespace coffermaster::shell
