#pragma once
// Qt's own texts (the save and print dialogs, standard buttons) in the page's language. The page
// says which language it shows with `set_language` at start and after every change; the shell
// then swaps Qt's catalogue, so the next dialog speaks it.
//
//   DialogLanguage language;          // Qt's English until the page says otherwise
//   language.apply(QStringLiteral("pt-BR"));
//   QCoreApplication::translate("QPrintDialog", "Print") == "Imprimir"

#include <QString>
#include <QTranslator>
#include <memory>

#include "command_table.h"

namespace coffermaster::shell {

class DialogLanguage {
public:
  /// `translationsFolder` holds Qt's catalogues (qtbase_<language>.qm); by default Qt's own folder.
  explicit DialogLanguage(QString translationsFolder = {});
  ~DialogLanguage();
  DialogLanguage(const DialogLanguage &) = delete;
  DialogLanguage &operator=(const DialogLanguage &) = delete;

  /// Installs Qt's catalogue for `language` (a language tag such as "de" or "pt-BR") in place of
  /// the previous one. A language without a catalogue leaves Qt's own English. Needs the
  /// application object.
  void apply(const QString &language);

private:
  QString m_folder;
  std::unique_ptr<QTranslator> m_translator;
};

/// `set_language` (language: text) → null.
void addDialogLanguageCommand(CommandTable &table, DialogLanguage &language);

} // namespace coffermaster::shell
