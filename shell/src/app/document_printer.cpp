#include "document_printer.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

#include "app_identity.h"

namespace coffermaster::shell {

namespace {

// Far above a printed sheet; the engine cannot show documents of 2 MB or more handed over this way.
constexpr qsizetype kMaxDocumentBytes = 1024 * 1024;

/// Shows the document it was given and goes nowhere else.
class PrintPage final : public QWebEnginePage {
public:
  using QWebEnginePage::QWebEnginePage;

protected:
  bool acceptNavigationRequest(const QUrl &, NavigationType, bool isMainFrame) override {
    if (!isMainFrame) return false;
    return !std::exchange(m_loaded, true);
  }

private:
  bool m_loaded = false;
};

} // namespace

// The dialog and the view go before the printer they use.
struct DocumentPrinter::Job {
  Respond respond;
  std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  std::unique_ptr<QWebEngineView> view; ///< never shown
  QPointer<QPrintDialog> dialog;        ///< a child of the window, which may delete it first

  ~Job() { delete dialog.data(); }
};

DocumentPrinter::DocumentPrinter(QWebEngineUrlSchemeHandler &assets, std::function<QWidget *()> dialogParent)
    : m_dialogParent(std::move(dialogParent)) {
  m_profile.installUrlSchemeHandler(kAssetScheme, &assets);
}

DocumentPrinter::~DocumentPrinter() = default;

void DocumentPrinter::print(const QString &html, const Respond &respond) {
  if (m_job) return respond(CommandResult::failure(QStringLiteral("print_busy")));
  if (html.toUtf8().size() > kMaxDocumentBytes) return respond(CommandResult::failure(QStringLiteral("print_failed")));

  m_job = std::make_unique<Job>();
  m_job->respond = respond;
  m_job->view = std::make_unique<QWebEngineView>();
  auto *page = new PrintPage(&m_profile, m_job->view.get()); // owned by the view
  page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  m_job->view->setPage(page);
  connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    if (!ok) return finish(CommandResult::failure(QStringLiteral("print_failed")));
    askForPrinter();
  }, Qt::SingleShotConnection);
  page->setHtml(html, QUrl(QStringLiteral("%1://%2/").arg(QLatin1String(kAssetScheme), QLatin1String(kAssetHost))));
}

void DocumentPrinter::askForPrinter() {
  // The document's title names the file when the user prints to one.
  m_job->printer->setDocName(m_job->view->page()->title());
  m_job->dialog = new QPrintDialog(m_job->printer.get(), m_dialogParent());
  connect(m_job->dialog, &QDialog::finished, this, [this](int result) {
    if (result != QDialog::Accepted) return finish(CommandResult::success());
    startPrinting();
  });
  m_job->dialog->open();
}

void DocumentPrinter::startPrinting() {
  QPrinter &printer = *m_job->printer;
  QWebEnginePage *page = m_job->view->page();
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    connect(page, &QWebEnginePage::pdfPrintingFinished, this, [this](const QString &, bool ok) {
      finish(ok ? CommandResult::success() : CommandResult::failure(QStringLiteral("print_failed")));
    }, Qt::SingleShotConnection);
    page->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
    return;
  }
  connect(m_job->view.get(), &QWebEngineView::printFinished, this, [this](bool ok) {
    finish(ok ? CommandResult::success() : CommandResult::failure(QStringLiteral("print_failed")));
  }, Qt::SingleShotConnection);
  m_job->view->print(&printer);
}

void DocumentPrinter::finish(const CommandResult &result) {
  // The dialog or the view is still inside the signal that got us here: the job goes on the next
  // turn of the event loop, and with it the view's renderer, which holds the printed words.
  m_retired = std::move(m_job);
  m_retired->respond(result);
  QMetaObject::invokeMethod(this, [this] { m_retired.reset(); }, Qt::QueuedConnection);
}

void addPrintingCommand(CommandTable &table, DocumentPrinter &printer) {
  table.add({QStringLiteral("plugin:printing|print_html"),
             {{QStringLiteral("html"), ArgumentType::Text}},
             [&printer](const QJsonObject &args, const Respond &respond) {
               printer.print(args.value(QStringLiteral("html")).toString(), respond);
             }});
}

} // namespace coffermaster::shell
