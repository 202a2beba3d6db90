#include "shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

QTranslator& Ours() {
  static QTranslator translator;
  return translator;
}

QTranslator& Qts() {
  static QTranslator translator;
  return translator;
}

} // namespace

bool InstallTranslations(const QLocale& locale) {
  RemoveTranslations();
  // Qt's own texts (the standard buttons' Abort, Retry, Ignore...) when the system has them.
  if (Qts().load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&Qts());
  // ours are built into the program
  if (!Ours().load(locale, "quindral", "_", ":/i18n")) return false;
  QCoreApplication::installTranslator(&Ours());
  return true;
}

void RemoveTranslations() {
  QCoreApplication::removeTranslator(&Ours());
  QCoreApplication::removeTranslator(&Qts());
}
