#pragma once
// Prints a whole HTML document the page hands over (the emergency kit's sheet) through the
// system's print dialog. The page's own `window.print()` returns at once in this web engine while
// the dialog is still open, so whatever the page prepared for printing is gone by the time the
// user confirms; a document of its own stays until its job is done.
//
// The document is loaded beside the page's assets (cmapp://localhost/, so its style sheets and
// fonts resolve) in a hidden view of an off-the-record profile, with scripts off and no navigation
// after the first load. Printing to a file writes the engine's own PDF (text stays text); a
// printer gets the view's print output.

#include <QObject>
#include <QString>
#include <QWebEngineProfile>
#include <functional>
#include <memory>

#include "command_table.h"

class QPrinter;
class QWebEngineUrlSchemeHandler;
class QWebEngineView;
class QWidget;

namespace coffermaster::shell {

class DocumentPrinter final : public QObject {
  Q_OBJECT

public:
  /// `assets` must outlive this object; `dialogParent` yields the window the dialog belongs to.
  DocumentPrinter(QWebEngineUrlSchemeHandler &assets, std::function<QWidget *()> dialogParent);
  ~DocumentPrinter() override;

  /// Answers null once the job is handed over or the dialog is cancelled, "print_busy" while
  /// another document is being printed, and "print_failed" when it cannot be printed.
  void print(const QString &html, const Respond &respond);

private:
  struct Job;
  void askForPrinter();
  void startPrinting();
  void finish(const CommandResult &result);

  std::function<QWidget *()> m_dialogParent;
  QWebEngineProfile m_profile;    ///< off the record: nothing of a printed document is stored
  std::unique_ptr<Job> m_job;     ///< after the profile, so that its view goes first
  std::unique_ptr<Job> m_retired; ///< a finished job, deleted once its signals have returned
};

/// `plugin:printing|print_html` (html: text) → null, through `printer`.
void addPrintingCommand(CommandTable &table, DocumentPrinter &printer);

} // namespace coffermaster::shell
