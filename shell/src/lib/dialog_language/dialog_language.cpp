/*
 * Installs Qt's own translation catalogue for the language the page names, in place of the one
 * installed before. The object owns at most one QTranslator and keeps it installed until the next
 * apply or its own destruction. The set_language command only forwards its argument to apply.
 */
#include "dialog_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace coffermaster::shell {

DialogLanguage::DialogLanguage(QString translationsFolder)
    : m_folder(translationsFolder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                            : std::move(translationsFolder)) {}

DialogLanguage::~DialogLanguage() {
  // The translator is taken out of the application before the unique pointer deletes it.
  if (m_translator) QCoreApplication::removeTranslator(m_translator.get());
}

void DialogLanguage::apply(const QString &language) {
  if (m_translator) QCoreApplication::removeTranslator(m_translator.get());
  m_translator.reset();
  // Page tags use "-" ("pt-BR"); Qt's catalogues are named with "_" (qtbase_pt_BR.qm).
  const QLocale locale(QString(language).replace(QLatin1Char('-'), QLatin1Char('_')));
  // Qt's built-in texts are already English, so no catalogue is loaded; like a failed load, this
  // leaves none installed.
  if (locale.language() == QLocale::C || locale.language() == QLocale::English) return;
  auto translator = std::make_unique<QTranslator>();
  // qtbase holds the texts of Qt's widgets, file dialogs and print dialogs.
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), m_folder)) return;
  QCoreApplication::installTranslator(translator.get());
  m_translator = std::move(translator);
}

void addDialogLanguageCommand(CommandTable &table, DialogLanguage &language) {
  table.add({QStringLiteral("set_language"),
             {{QStringLiteral("language"), ArgumentType::Text}},
             [&language](const QJsonObject &args, const Respond &respond) {
               language.apply(args.value(QStringLiteral("language")).toString());
               respond(CommandResult::success());
             }});
}

} // namespace coffermaster::shell
