#pragma once

#include <QLocale>

// Installs the program's translation and Qt's own for the locale's languages; English, the
// texts' own language, needs none. False when the program has none for that locale.
bool InstallTranslations(const QLocale& locale = QLocale::system());
// Takes them out again, so the texts made from then on are English.
void RemoveTranslations();
