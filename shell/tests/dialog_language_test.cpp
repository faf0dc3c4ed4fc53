// Qt's own dialog texts follow the language the page names; needs Qt's catalogues
// (Debian's qt6-translations-l10n).

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "dialog_language/dialog_language.h"

namespace coffermaster::shell {
namespace {

class DialogLanguageTest : public testing::Test {
protected:
  static QString printTitle() { return QCoreApplication::translate("QPrintDialog", "Print"); }
  static QString saveTitle() { return QCoreApplication::translate("QFileDialog", "Save As"); }

  int m_argc = 1;
  char m_name[16] = "shell_tests";
  char *m_argv[2] = {m_name, nullptr};
  QCoreApplication m_application{m_argc, m_argv};
};

TEST_F(DialogLanguageTest, SwitchesQtsTextsWithThePageLanguage) {
  DialogLanguage language;
  EXPECT_EQ(printTitle(), QStringLiteral("Print"));
  language.apply(QStringLiteral("de"));
  EXPECT_EQ(printTitle(), QStringLiteral("Drucken"));
  EXPECT_EQ(saveTitle(), QStringLiteral("Speichern unter"));
  language.apply(QStringLiteral("es"));
  EXPECT_EQ(printTitle(), QStringLiteral("Imprimir"));
  language.apply(QStringLiteral("pt-BR"));
  EXPECT_EQ(printTitle(), QStringLiteral("Imprimir"));
  EXPECT_NE(saveTitle(), QStringLiteral("Save As"));
  // English, and a language Qt has no catalogue for, leave Qt's own English.
  for (const auto *tag : {"en", "tlh", ""}) {
    language.apply(QString::fromLatin1(tag));
    EXPECT_EQ(printTitle(), QStringLiteral("Print")) << tag;
  }
}

TEST_F(DialogLanguageTest, LeavesNoCatalogueBehind) {
  {
    DialogLanguage language;
    language.apply(QStringLiteral("de"));
  }
  EXPECT_EQ(printTitle(), QStringLiteral("Print"));
}

} // namespace
} // namespace coffermaster::shell
